#include "screen/editor_screen.h"

#include <cstddef>
#include <string>

#include "graphics/drawing.h"
#include "screen/editor_state.h"
#include "screen/layout.h"

namespace {

struct Segment {
  int16_t x1, y1, x2, y2;
};

// The two bridges between the grid frame and the side-panel frame, in the
// order they are drawn: centre lines in colour 9, edge lines in colour 1.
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
  SetColor(0);
  editor.colourLabel = std::to_string(editor.activeColour);
  OutTextXY(kSwatchLabelX, kSwatchLabelY, editor.colourLabel);
}

void DrawLowerBridge() {
  DrawSegments(9, kLowerBridgeCentre);
  DrawSegments(1, kLowerBridgeEdges);
}

void RedrawEditorScreen() {
  ClearDevice();
  editor.cursorCol = 0;
  editor.cursorRow = 0;
  editor.lastCol = 0;
  editor.lastRow = 0;

  // Background and the side panel with its three frames; the frames' top
  // edges lie just above the screen.
  SetFillStyle(SolidFill, 0);
  Bar(0, 0, 640, 350);
  SetFillStyle(SolidFill, 8);
  Bar(380, 0, 617, 191);
  SetColor(10);
  Rectangle(374, -1, 623, 196);
  SetColor(2);
  Rectangle(373, -1, 624, 197);
  Rectangle(375, -1, 622, 195);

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
  SetColor(15);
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
  SetColor(4);
  Rectangle(-1, -1, 305, 304);
  Rectangle(-1, -1, 307, 306);
  SetColor(12);
  Rectangle(-1, -1, 306, 305);

  DrawSegments(9, kUpperBridgeCentre);
  DrawSegments(1, kUpperBridgeEdges);
  DrawLowerBridge();

  // Legend and swatch.
  SetColor(7);
  SetTextStyle(DefaultFont, HorizDir, 1);
  DrawLegend(kLegendAbove);
  DrawColourSwatch();
  SetColor(7);
  DrawLegend(kLegendBelow);

  SetTextStyle(TriplexFont, HorizDir, 2);
  SetColor(15);
}
