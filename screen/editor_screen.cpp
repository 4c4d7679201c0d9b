#include "screen/editor_screen.h"

#include <cstddef>
#include <string>

#include "base/colour_numbers.h"
#include "graphics/drawing.h"
#include "screen/editor_state.h"
#include "screen/layout.h"

namespace {

struct Segment {
  int16_t x1, y1, x2, y2;
};

// The two bridges between the grid frame and the side-panel frame, in the
// order they are drawn: centre lines in light blue, edge lines in blue.
constexpr Segment kUpperBridgeCentre[] = {{306, 36, 374, 38}, {306, 27, 306, 45}, {374, 29, 374, 54}};
constexpr Segment kUpperBridgeEdges[] = {{307, 37, 373, 39}, {307, 35, 373, 37}, {307, 23, 307, 35},
                                         {307, 37, 307, 50}, {373, 20, 373, 36}, {373, 37, 373, 60}};
constexpr Segment kLowerBridgeCentre[] = {
    {306, 207, 374, 196}, {306, 185, 306, 225}, {374, 180, 374, 196}, {374, 196, 385, 196}};
constexpr Segment kLowerBridgeEdges[] = {{307, 206, 373, 195}, {307, 208, 373, 197},
                                         {307, 170, 307, 206}, {307, 208, 307, 250},
                                         {373, 170, 373, 195}, {373, 197, 400, 197}};

template <size_t N>
void DrawSegments(int colour, const Segment (&segments)[N]) {
  SetColor(colour);
  for (const Segment& s : segments) Line(s.x1, s.y1, s.x2, s.y2);
}

struct Legend {
  int16_t x, y;
  const char* text;
};

constexpr Legend kLegendAbove[] = {{317, 45, "Active"}, {321, 55, "Color"}};
constexpr Legend kLegendBelow[] = {
    {317, 105, "Change"}, {325, 115, "With"},  {312, 125, "+ and -"},
    {310, 140, "F1:+- "}, {310, 150, "F2:+- "}, {310, 160, "F3:+- "},
    {363, 140, "1"},      {363, 150, "5"},      {355, 160, "10"},
};

template <size_t N>
void DrawLegend(const Legend (&lines)[N]) {
  for (const Legend& l : lines) OutTextXY(l.x, l.y, l.text);
}

}  // namespace

void DrawColourSwatch() {
  SetFillStyle(SolidFill, editor.activeColour);
  Bar(kSwatchLeft, kSwatchTop, kSwatchRight, kSwatchBottom);
  SetTextStyle(DefaultFont, HorizDir, 1);
  SetColor(kBlack);
  editor.colourLabel = std::to_string(editor.activeColour);
  OutTextXY(kSwatchLabelX, kSwatchLabelY, editor.colourLabel);
}

void DrawLowerBridge() {
  DrawSegments(kLightBlue, kLowerBridgeCentre);
  DrawSegments(kBlue, kLowerBridgeEdges);
}

void RedrawEditorScreen() {
  ClearDevice();
  editor.cursorCol = 0;
  editor.cursorRow = 0;
  editor.lastCol = 0;
  editor.lastRow = 0;

  // Background and the side panel with its three frames; the frames' top
  // edges lie just above the screen.
  SetFillStyle(SolidFill, kBlack);
  Bar(0, 0, 640, 350);
  SetFillStyle(SolidFill, kDarkGrey);
  Bar(kPanelFace.left, kPanelFace.top, kPanelFace.right, kPanelFace.bottom);
  // The middle frame in light green, then the outer and the inner in green.
  for (const int frame : {1, 2, 0}) {
    SetColor(frame == 1 ? kLightGreen : kGreen);
    const ScreenBox box = PanelFrame(frame);
    Rectangle(box.left, box.top, box.right, box.bottom);
  }

  // The menu: shadow, then face, for every item; then the highlight.
  for (int item = 1; item <= kMenuItemCount; ++item) {
    const MenuEntry& entry = MenuEntryOf(item);
    SetColor(kMenuShadowColour);
    SetTextStyle(TriplexFont, HorizDir, 2);
    OutTextXY(kMenuX + kShadowDx, static_cast<int16_t>(entry.y + kShadowDy), entry.text);
    SetColor(kMenuFaceColour);
    OutTextXY(kMenuX, entry.y, entry.text);
  }
  for (int item = 1; item <= kMenuItemCount; ++item) {
    if (item == editor.menuItem) {
      SetColor(kMenuHighlightColour);
      OutTextXY(kMenuX, MenuEntryOf(item).y, MenuEntryOf(item).text);
    }
  }

  // The empty grid of the current size.
  SetColor(kWhite);
  const int width = editor.pictureWidth;
  const int height = editor.pictureHeight;
  for (int i = 0; i <= width; ++i) {
    Line(static_cast<int16_t>(kCellSize * i), 0, static_cast<int16_t>(kCellSize * i),
         static_cast<int16_t>(kCellSize * height));
  }
  for (int i = 0; i <= height; ++i) {
    Line(0, static_cast<int16_t>(kCellSize * i), static_cast<int16_t>(kCellSize * width),
         static_cast<int16_t>(kCellSize * i));
  }

  // The grid frame, always at the size of the largest picture.
  SetColor(kRed);
  Rectangle(-1, -1, 305, 304);
  Rectangle(-1, -1, 307, 306);
  SetColor(kLightRed);
  Rectangle(-1, -1, 306, 305);

  DrawSegments(kLightBlue, kUpperBridgeCentre);
  DrawSegments(kBlue, kUpperBridgeEdges);
  DrawLowerBridge();

  // Legend and swatch.
  SetColor(kLightGrey);
  SetTextStyle(DefaultFont, HorizDir, 1);
  DrawLegend(kLegendAbove);
  DrawColourSwatch();
  SetColor(kLightGrey);
  DrawLegend(kLegendBelow);

  SetTextStyle(TriplexFont, HorizDir, 2);
  SetColor(kWhite);
}
