// The full redraw of the editor screen and the colour swatch, pixel by pixel.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "graphics/drawing.h"
#include "graphics/framebuffer.h"
#include "program/main_menu.h"
#include "screen/editor_screen.h"
#include "screen/editor_state.h"
#include "screen/layout.h"
#include "tests/editor_checks.h"
#include "tests/harness.h"

namespace {

// The members are int8_t, which is enough for the sizes used here, at most 30; pixel positions
// derived from them reach 300 and are computed as int.
struct Size {
  int8_t width;
  int8_t height;
};
// An int8_t goes to a stream as a character, so both members are turned into int first; otherwise
// 30 would print as a control character in the test's parameter text.
void PrintTo(const Size& s, std::ostream* os) { *os << int{s.width} << " x " << int{s.height}; }

class FullRedraw : public testing::TestWithParam<Size> {};

TEST_P(FullRedraw, DrawsAnEmptyGridOfThePictureSizeAndPutsTheCursorHome) {
  const Size size = GetParam();
  Session session;
  // A picture and a cursor left over from before.
  SetFillStyle(SolidFill, 5);
  // With lines at 10 and 20, pixels 11 to 19 fill the inside of cell (1,1). For the 1 x 1 picture
  // that cell lies outside the grid, so the redraw must clear there too.
  Bar(11, 11, 19, 19);
  PutPixel(326, 1, 5);
  editor.pictureWidth = size.width;
  editor.pictureHeight = size.height;
  // The four positions are nonzero because the redraw has to reset them to 0. The values set after
  // them must survive it, and they are distinctive for the same reason: an unwanted reset would
  // show.
  editor.cursorCol = 3;
  editor.cursorRow = 2;
  editor.lastCol = 4;
  editor.lastRow = 1;
  editor.menuItem = 4;
  editor.activeColour = 9;
  editor.colourStep = 5;
  editor.continuousPaint = true;
  RedrawEditorScreen();

  const int right = 10 * size.width;
  const int bottom = 10 * size.height;
  int wrong = 0;
  // The scan ends at column 304 and row 303, just inside the frame, whose first lines are column
  // 305 and row 304.
  for (int y = 0; y <= 303; ++y)
    for (int x = 0; x <= 304; ++x) {
      // A line pixel sits on a multiple of 10 and within both bounds. For 7 x 3, right is 70 and
      // bottom 30: (70,30) and (75,30) are lines, (80,0) must be black.
      const bool line = (x % 10 == 0 && x <= right && y <= bottom) ||
                        (y % 10 == 0 && y <= bottom && x <= right);
      // Counting gives one failure for the whole area instead of up to 305 * 304 = 92720 separate
      // messages.
      if (Px(x, y) != (line ? 15 : 0)) ++wrong;
    }
  EXPECT_EQ(wrong, 0) << "grid pixels differing inside the grid frame";
  EXPECT_EQ(CountColour(kPreviewX, 0, kPreviewX + 29, 29, 0), 900) << "preview not empty";
  // The frame is drawn at the largest size whatever the picture's size.
  EXPECT_EQ(CountColour(0, 304, 305, 304, 4), 306);
  // Both ends are included, so columns 0 to 306 make 307 pixels.
  EXPECT_EQ(CountColour(0, 305, 306, 305, 12), 307);

  EXPECT_EQ(editor.cursorCol, 0);
  EXPECT_EQ(editor.cursorRow, 0);
  EXPECT_EQ(editor.lastCol, 0);
  EXPECT_EQ(editor.lastRow, 0);
  EXPECT_EQ(editor.pictureWidth, size.width);
  EXPECT_EQ(editor.pictureHeight, size.height);
  EXPECT_EQ(editor.menuItem, 4);
  EXPECT_EQ(editor.activeColour, 9);
  EXPECT_EQ(editor.colourStep, 5);
  EXPECT_TRUE(editor.continuousPaint);
  EXPECT_EQ(editor.colourLabel, "9");
}

// The largest square, a single cell, full width with few rows, and a size that reaches neither
// limit.
INSTANTIATE_TEST_SUITE_P(Sizes, FullRedraw,
                         testing::Values(Size{30, 30}, Size{1, 1}, Size{30, 5}, Size{7, 3}));

// Stretches of one colour: a row (y1 == y2) or a column (x1 == x2).
struct Stretch {
  // Both ends belong to the stretch, and x1 <= x2 and y1 <= y2 must hold, since the expected
  // length is computed from the differences.
  int x1, y1, x2, y2, colour;
};

// The frames where nothing drawn later lies on them, and the gaps between
// the side panel's fill and its frames.
constexpr Stretch kFrames[] = {
    // Grid frame: 4 at 305 / 304, 12 at 306 / 305, 4 at 307 / 306; the
    // bridges cross columns 306 and 307.
    {305, 0, 305, 304, 4},   {0, 304, 305, 304, 4},   {306, 0, 306, 26, 12},
    {306, 46, 306, 184, 12}, {306, 226, 306, 305, 12}, {0, 305, 306, 305, 12},
    {307, 0, 307, 22, 4},    {307, 51, 307, 169, 4},   {307, 251, 307, 306, 4},
    {0, 306, 307, 306, 4},
    // Side panel: 10 at 374 / 623 / 196, 2 at 373 / 624 / 197 and 375 / 622 / 195.
    {374, 0, 374, 28, 10},  {374, 55, 374, 179, 10}, {623, 0, 623, 196, 10},
    {386, 196, 623, 196, 10}, {373, 0, 373, 19, 2},  {373, 61, 373, 169, 2},
    {624, 0, 624, 197, 2},  {401, 197, 624, 197, 2}, {375, 0, 375, 195, 2},
    {622, 0, 622, 195, 2},  {375, 195, 622, 195, 2},
    {376, 0, 376, 194, 0},  {379, 0, 379, 194, 0},   {618, 0, 618, 194, 0},
    {621, 0, 621, 194, 0},  {376, 192, 621, 192, 0}, {376, 194, 621, 194, 0},
};

// Samples of the bridges: the ends of their lines and the middle of the
// upper band.
constexpr Stretch kBridgeSamples[] = {
    {306, 36, 306, 36, 9},   {374, 38, 374, 38, 9},   {306, 27, 306, 45, 9},
    {374, 29, 374, 54, 9},   {340, 37, 340, 37, 9},   {340, 36, 340, 36, 1},
    {340, 38, 340, 38, 1},   {307, 23, 307, 35, 1},   {307, 37, 307, 50, 1},
    {373, 20, 373, 36, 1},   {373, 37, 373, 60, 1},   {306, 185, 306, 225, 9},
    {374, 180, 374, 196, 9}, {374, 196, 385, 196, 9}, {307, 170, 307, 206, 1},
    {307, 208, 307, 250, 1}, {373, 170, 373, 195, 1}, {373, 197, 400, 197, 1},
    {306, 207, 306, 207, 9},  {322, 204, 322, 204, 1}, {310, 206, 310, 206, 1},
};

// One of the two differences is 0, so their sum plus 1 is the pixel count: {305, 0, 305, 304}
// gives 0 + 304 + 1 = 305. A slanted entry would get a wrong length.
void ExpectStretches(const Stretch* begin, const Stretch* end) {
  for (const Stretch* s = begin; s != end; ++s) {
    const int length = (s->x2 - s->x1) + (s->y2 - s->y1) + 1;
    EXPECT_EQ(CountColour(s->x1, s->y1, s->x2, s->y2, s->colour), length)
        << "(" << s->x1 << "," << s->y1 << ")-(" << s->x2 << "," << s->y2 << ") in colour "
        << s->colour;
  }
}

TEST(EditorScreen, FramesAndBridgesLieWhereTheLayoutPutsThem) {
  // No redraw is called here: the test relies on a new Session having the editor screen already
  // drawn.
  Session session;
  ExpectStretches(std::begin(kFrames), std::end(kFrames));
  ExpectStretches(std::begin(kBridgeSamples), std::end(kBridgeSamples));
}

// The side panel as the full redraw leaves it: the grey fill, each item's
// shadow in 0 and face in 15, the selected face in 14.
std::vector<uint8_t> ExpectedPanel(int selected) {
  // Starting from the live screen means that pixels not painted below match by themselves. The
  // result therefore proves something only inside columns 380 to 617 and rows 0 to 191, the
  // rectangle filled next.
  std::vector<uint8_t> expected = screen.pixels;
  for (int y = 0; y <= 191; ++y)
    for (int x = 380; x <= 617; ++x) expected[static_cast<size_t>(y) * screen.width + x] = 8;
  for (int item = 1; item <= kMenuItemCount; ++item) {
    Paint(expected, ShadowInk(item), kMenuShadowColour);
    Paint(expected, FaceInk(item), kMenuFaceColour);
  }
  // This goes last because the loop has already painted the selected face in the ordinary colour.
  Paint(expected, FaceInk(selected), kMenuHighlightColour);
  return expected;
}

class MenuHighlight : public testing::TestWithParam<int> {};

TEST_P(MenuHighlight, TheSelectedFaceIsYellowTheOthersWhiteOverBlackShadows) {
  const int item = GetParam();
  Session session;
  editor.menuItem = static_cast<int8_t>(item);
  RedrawEditorScreen();
  EXPECT_EQ(Mismatches(ExpectedPanel(item), 380, 0, 617, 191), 0);
  // The comparison above would also pass if FaceInk returned no points for an item, so each face
  // must show at least one pixel in its colour.
  for (int other = 1; other <= kMenuItemCount; ++other) {
    const int colour = other == item ? kMenuHighlightColour : kMenuFaceColour;
    const Points face = FaceInk(other);
    int shown = 0;
    for (const auto& [x, y] : face) shown += Px(x, y) == colour;
    EXPECT_GT(shown, 0) << "item " << other;
  }

  // Repainting the highlight touches only the faces of the selected item
  // and its two neighbours.
  std::vector<uint8_t> expected = screen.pixels;
  // The neighbours wrap around: item 1 has 6 before it, and item 6 has 1 after it.
  const int before = item == 1 ? 6 : item - 1;
  const int after = item == 6 ? 1 : item + 1;
  Paint(expected, FaceInk(before), kMenuFaceColour);
  Paint(expected, FaceInk(item), kMenuHighlightColour);
  Paint(expected, FaceInk(after), kMenuFaceColour);
  RedrawMenuHighlight();
  // The whole 640 x 350 area is compared with a copy taken before the call, so a stray pixel
  // anywhere in it counts.
  EXPECT_EQ(Mismatches(expected, 0, 0, 639, 349), 0);
  EXPECT_EQ(screen.colour, 15);
}

// Range leaves out its end, so the items run from 1 to 6.
INSTANTIATE_TEST_SUITE_P(Items, MenuHighlight, testing::Range(1, 7));

// The colour is int16_t because 200 does not fit in an int8_t.
struct SwatchCase {
  const char* mode;
  int16_t colour;
};
void PrintTo(const SwatchCase& c, std::ostream* os) { *os << c.mode << ", colour " << c.colour; }

class Swatch : public testing::TestWithParam<SwatchCase> {};

TEST_P(Swatch, IsTheActiveColourWithItsNumberInBlack) {
  const SwatchCase c = GetParam();
  Session session(c.mode);
  editor.activeColour = c.colour;
  RedrawEditorScreen();
  EXPECT_EQ(SwatchMismatches(c.colour), 0);
  EXPECT_EQ(editor.colourLabel, std::to_string(c.colour));
  // In colour 0 the black number vanishes into the swatch, so its 51 * 36 = 1836 pixels must all
  // be 0. In other colours, black pixels show that the number was drawn.
  if (c.colour == 0) {
    EXPECT_EQ(CountColour(kSwatchLeft, kSwatchTop, kSwatchRight, kSwatchBottom, 0), 51 * 36);
  } else {
    EXPECT_GT(CountColour(kSwatchLeft, kSwatchTop, kSwatchRight, kSwatchBottom, 0), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Colours, Swatch,
                         testing::Values(SwatchCase{"ega", 0}, SwatchCase{"ega", 15},
                                         SwatchCase{"v1", 200}));

TEST(EditorScreen, LegendIsLightGreyOnBlack) {
  Session session;
  struct Text {
    int x, y;
    const char* text;
  };
  const Text texts[] = {{317, 45, "Active"}, {321, 55, "Color"},   {317, 105, "Change"},
                        {325, 115, "With"},  {312, 125, "+ and -"}, {310, 140, "F1:+- "},
                        {310, 150, "F2:+- "}, {310, 160, "F3:+- "}, {363, 140, "1"},
                        {363, 150, "5"},      {355, 160, "10"}};
  // The expected legend area is cleared to black before the texts are painted, so leftover pixels
  // count as mismatches. The swatch rows keep the screen's content and are left out of both
  // comparisons below.
  std::vector<uint8_t> expected = screen.pixels;
  for (int y = 45; y <= 167; ++y)
    for (int x = 308; x <= 372; ++x)
      if (y < kSwatchTop || y > kSwatchBottom)
        expected[static_cast<size_t>(y) * screen.width + x] = 0;
  for (const Text& t : texts) {
    const Points ink = InkOf(DefaultFont, 1, t.x, t.y, t.text);
    // Text without ink would leave nothing to compare and pass unnoticed.
    EXPECT_FALSE(ink.empty()) << t.text;
    Paint(expected, ink, 7);
  }
  EXPECT_EQ(Mismatches(expected, 308, 45, 372, kSwatchTop - 1), 0);
  EXPECT_EQ(Mismatches(expected, 308, kSwatchBottom + 1, 372, 167), 0);
}

TEST(EditorScreen, TallerModesShowTheSameScreenAndNothingBelowRow350) {
  std::vector<uint8_t> ega;
  {
    // The inner block ends this session before the next one starts; the copy outlives it.
    Session session("ega");
    ega = ScreenCopy();
  }
  for (const char* mode : {"v1", "v2"}) {
    Session session(mode);
    const std::vector<uint8_t> tall = ScreenCopy();
    // The length compared is that of the shorter copy, so tall must hold at least as many pixels.
    // Equal row widths make the same index mean the same position in both.
    EXPECT_TRUE(std::equal(ega.begin(), ega.end(), tall.begin())) << mode;
    EXPECT_EQ(CountColour(0, 350, 639, screen.height - 1, 0), 640 * (screen.height - 350)) << mode;
  }
}

TEST(EditorScreen, RedrawLeavesTheDrawingStateItPromises) {
  Session session;
  // Colour 6 differs from the drawing colour 15, so the fill colour checked at the end can be told
  // apart from it.
  editor.activeColour = 6;
  RedrawEditorScreen();
  EXPECT_EQ(screen.colour, 15);
  EXPECT_EQ(screen.font, TriplexFont);
  EXPECT_EQ(screen.textSize, 2);
  EXPECT_EQ(screen.fillColour, 6);
}

}  // namespace
