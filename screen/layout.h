// Geometry of the editor screen: picture cells, the preview, the colour
// swatch and the side panel's menu.
#pragma once

#include <cstdint>

// A cell (c, r) has its grid lines at x = 10c, 10c + 10 and y = 10r, 10r + 10.
constexpr int16_t kCellSize = 10;
constexpr int8_t kMaxSide = 30;  // cells a side of the largest picture

// Picture cell (c, r) is shown 1:1 at (kPreviewX + c, r).
constexpr int16_t kPreviewX = 325;

struct ScreenPoint {
  int16_t x;
  int16_t y;
};

struct ScreenBox {
  int16_t left;
  int16_t top;
  int16_t right;
  int16_t bottom;
};

// The inside of cell (c, r), within its grid lines: (10c + 1, 10r + 1) to
// (10c + 9, 10r + 9). Painting a cell fills it.
constexpr ScreenBox CellInterior(int c, int r) {
  return {static_cast<int16_t>(kCellSize * c + 1), static_cast<int16_t>(kCellSize * r + 1),
          static_cast<int16_t>(kCellSize * c + kCellSize - 1),
          static_cast<int16_t>(kCellSize * r + kCellSize - 1)};
}

// Where the colour of cell (c, r) is read, (10c + 2, 10r + 2); the cursor
// frame's top-left corner lies there too.
constexpr ScreenPoint CellSamplePoint(int c, int r) {
  return {static_cast<int16_t>(kCellSize * c + 2), static_cast<int16_t>(kCellSize * r + 2)};
}

// The preview pixel of cell (c, r).
constexpr ScreenPoint PreviewPixel(int c, int r) {
  return {static_cast<int16_t>(kPreviewX + c), static_cast<int16_t>(r)};
}

// The colour swatch and its number.
constexpr int16_t kSwatchLeft = 315;
constexpr int16_t kSwatchTop = 65;
constexpr int16_t kSwatchRight = 365;
constexpr int16_t kSwatchBottom = 100;
constexpr int16_t kSwatchLabelX = 331;
constexpr int16_t kSwatchLabelY = 78;

// Menu items 1 to 6: face at (kMenuX, y), shadow one right and two down.
constexpr int kMenuItemCount = 6;
constexpr int16_t kMenuX = 400;
constexpr int16_t kShadowDx = 1;
constexpr int16_t kShadowDy = 2;
constexpr int kMenuFaceColour = 15;
constexpr int kMenuHighlightColour = 14;
constexpr int kMenuShadowColour = 0;

struct MenuEntry {
  const char* text;
  int16_t y;
};

constexpr MenuEntry kMenu[kMenuItemCount] = {
    {"Load picture", 9},  {"Save picture", 34},         {"Clear picture", 59},
    {"Edit picture", 94}, {"Change picture size", 129}, {"Exit", 154},
};

// The entry of menu item 1..6.
constexpr const MenuEntry& MenuEntryOf(int item) { return kMenu[item - 1]; }

// The inside of the side panel's innermost frame (x = 375 and 622, bottom
// edge y = 195), which the menu's bands span.
constexpr int16_t kPanelInsideLeft = 376;
constexpr int16_t kPanelInsideRight = 621;
constexpr int16_t kPanelInsideBottom = 194;

// Cells the cursor can reach along one side. A picture file may carry any
// size; the cursor stays within the 30 x 30 grid frame and the preview.
constexpr int8_t ReachableCells(int8_t side) {
  return side < 1 ? int8_t{1} : side > kMaxSide ? kMaxSide : side;
}
