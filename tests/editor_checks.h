// Checks of the editor screen shared by the screen, menu and editing tests:
// reference renderings of text, and the cursor frame on the grid.
#pragma once

#include <algorithm>
#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "graphics/drawing.h"
#include "graphics/framebuffer.h"
#include "screen/editor_state.h"
#include "screen/layout.h"
#include "tests/harness.h"


// The pixels text sets when drawn at (x, y) in the given font: drawn on a
// cleared screen, which is then put back as it was.
inline Points InkOf(int font, int size, int x, int y, const std::string& text) {
  const Framebuffer saved = screen;
  ClearDevice();
  SetTextStyle(font, HorizDir, size);
  SetColor(1);
  OutTextXY(static_cast<int16_t>(x), static_cast<int16_t>(y), text);
  // Text hangs from its top-left corner; the margins are generous.
  Points ink;
  for (int py = std::max(0, y - 8); py < std::min(screen.height, y + 64); ++py)
    for (int px = std::max(0, x - 8); px < screen.width; ++px)
      if (Px(px, py) == 1) ink.insert({px, py});
  screen = saved;
  return ink;
}

inline void Paint(std::vector<uint8_t>& pixels, const Points& ink, int colour) {
  for (const auto& [x, y] : ink)
    pixels[static_cast<size_t>(y) * screen.width + x] = static_cast<uint8_t>(colour);
}

// A face of the menu, as RedrawMenuHighlight and the full redraw draw it.
inline Points FaceInk(int item) {
  const MenuEntry& entry = MenuEntryOf(item);
  return InkOf(TriplexFont, 2, kMenuX, entry.y, entry.text);
}

inline Points ShadowInk(int item) {
  const MenuEntry& entry = MenuEntryOf(item);
  return InkOf(TriplexFont, 2, kMenuX + kShadowDx, entry.y + kShadowDy, entry.text);
}

// Pixels in the rectangle (inclusive) whose colour differs from expected.
inline int Mismatches(const std::vector<uint8_t>& expected, int x1, int y1, int x2, int y2) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (Px(x, y) != expected[static_cast<size_t>(y) * screen.width + x]) ++n;
  return n;
}

// What the swatch must show for the active colour: the box in that colour,
// the number's ink in 0.
inline std::vector<uint8_t> ExpectedSwatch(int colour) {
  std::vector<uint8_t> expected = screen.pixels;
  for (int y = kSwatchTop; y <= kSwatchBottom; ++y)
    for (int x = kSwatchLeft; x <= kSwatchRight; ++x)
      expected[static_cast<size_t>(y) * screen.width + x] = static_cast<uint8_t>(colour);
  Paint(expected, InkOf(DefaultFont, 1, kSwatchLabelX, kSwatchLabelY, std::to_string(colour)), 0);
  return expected;
}

inline int SwatchMismatches(int colour) {
  return Mismatches(ExpectedSwatch(colour), kSwatchLeft, kSwatchTop, kSwatchRight, kSwatchBottom);
}

// The colour of cell (c, r): its interior's corner, which the frame never covers.
inline int CellColour(int c, int r) {
  const ScreenBox cell = CellInterior(c, r);
  return Px(cell.left, cell.top);
}

// Whether cell (c, r) shows the cursor frame: its outline in the cell's
// colour exclusive-or 15.
inline bool FrameOn(int c, int r) {
  const ScreenPoint corner = CellSamplePoint(c, r);
  return Px(corner.x, corner.y) == (CellColour(c, r) ^ 15);
}

// Whether cell (c, r) shows the mark's frame: the square of eight pixels
// around its centre in the cell's colour exclusive-or 15.
inline bool MarkOn(int c, int r) {
  return Px(kCellSize * c + 4, kCellSize * r + 4) == (CellColour(c, r) ^ 15);
}

// Every cell of a cols x rows grid: the interior holds one colour, apart
// from a whole frame outline and a whole mark's frame; the grid lines are
// white; the preview pixel shows the cell's colour. Returns the cells that
// carry a frame, and adds a failure for every broken cell. The cells that
// carry a mark go to *marks; without marks, a mark is a failure.
inline std::vector<std::pair<int, int>> CheckCells(int cols, int rows,
                                                   std::vector<std::pair<int, int>>* marks = nullptr) {
  std::vector<std::pair<int, int>> frames;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const int colour = CellColour(c, r);
      const bool framed = FrameOn(c, r);
      const bool marked = MarkOn(c, r);
      int broken = 0;
      for (int y = 1; y <= 9; ++y)
        for (int x = 1; x <= 9; ++x) {
          const bool outline = x >= 2 && x <= 8 && y >= 2 && y <= 8 &&
                               (x == 2 || x == 8 || y == 2 || y == 8);
          const bool ring = x >= 4 && x <= 6 && y >= 4 && y <= 6 && !(x == 5 && y == 5);
          const int want = (outline && framed) || (ring && marked) ? colour ^ 15 : colour;
          if (Px(kCellSize * c + x, kCellSize * r + y) != want) ++broken;
        }
      for (int i = 0; i <= 10; ++i)
        for (int edge = 0; edge <= 10; edge += 10) {
          if (Px(kCellSize * c + i, kCellSize * r + edge) != 15) ++broken;
          if (Px(kCellSize * c + edge, kCellSize * r + i) != 15) ++broken;
        }
      EXPECT_EQ(broken, 0) << "cell " << c << "," << r;
      const ScreenPoint preview = PreviewPixel(c, r);
      EXPECT_EQ(Px(preview.x, preview.y), colour) << "preview of cell " << c << "," << r;
      if (framed) frames.push_back({c, r});
      if (marked && marks != nullptr) marks->push_back({c, r});
      EXPECT_TRUE(!marked || marks != nullptr) << "a mark on cell " << c << "," << r;
    }
  return frames;
}
