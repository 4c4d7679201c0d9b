// Geometry of the editor screen: picture cells, the preview, the colour
// swatch and the side panel's menu.
#pragma once

#include <cstdint>

#include "base/colour_numbers.h"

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
constexpr int kMenuFaceColour = kWhite;
constexpr int kMenuHighlightColour = kYellow;
constexpr int kMenuShadowColour = kBlack;

// What Enter on a menu item does.
enum class MenuCommand : uint8_t { Load, Save, Clear, Edit, ChangeSize, Exit };

struct MenuEntry {
  const char* text;
  int16_t y;
  MenuCommand command;
};

// The menu's items from the top, item 1 first.
constexpr MenuEntry kMenu[kMenuItemCount] = {
    {"Load picture", 9, MenuCommand::Load},
    {"Save picture", 34, MenuCommand::Save},
    {"Clear picture", 59, MenuCommand::Clear},
    {"Edit picture", 94, MenuCommand::Edit},
    {"Change picture size", 129, MenuCommand::ChangeSize},
    {"Exit", 154, MenuCommand::Exit},
};

// The entry of menu item 1..6.
constexpr const MenuEntry& MenuEntryOf(int item) { return kMenu[item - 1]; }

// The item (1..6) whose command is command.
constexpr int MenuItemOf(MenuCommand command) {
  for (int item = 1; item <= kMenuItemCount; ++item)
    if (MenuEntryOf(item).command == command) return item;
  return 0;
}

// The side panel's three frames, one pixel apart: the innermost at x = 375
// and 622 with its bottom edge at y = 195, the next two around it. Their top
// edges lie just above the screen.
constexpr int16_t kPanelFrameTop = -1;
constexpr int16_t kPanelFrameLeft = 375;
constexpr int16_t kPanelFrameRight = 622;
constexpr int16_t kPanelFrameBottom = 195;

// Frame 0 is the innermost, frame 2 the outermost.
constexpr ScreenBox PanelFrame(int frame) {
  return {static_cast<int16_t>(kPanelFrameLeft - frame), kPanelFrameTop,
          static_cast<int16_t>(kPanelFrameRight + frame), static_cast<int16_t>(kPanelFrameBottom + frame)};
}

// The inside of the innermost frame, which the menu's bands span.
constexpr int16_t kPanelInsideLeft = kPanelFrameLeft + 1;
constexpr int16_t kPanelInsideRight = kPanelFrameRight - 1;
constexpr int16_t kPanelInsideBottom = kPanelFrameBottom - 1;

// The panel's grey face within the frames, four pixels clear of them.
constexpr ScreenBox kPanelFace = {380, 0, 617, 191};

// Cells the cursor can reach along one side. A picture file may carry any
// size; the cursor stays within the 30 x 30 grid frame and the preview.
constexpr int8_t ReachableCells(int8_t side) {
  return side < 1 ? int8_t{1} : side > kMaxSide ? kMaxSide : side;
}
