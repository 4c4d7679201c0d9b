#include "screen/pointer_targets.h"

#include "graphics/page_shared.h"
#include "screen/editor_state.h"
#include "screen/layout.h"

// The page shows its crosshair over the grid that this file maps.
static_assert(kCellSize * kMaxSide == kGridPixels, "the page's grid is the largest picture's");

namespace {

// Rounds down also below 0, so that the pixels just left of or above the
// grid lie outside.
int CellIndex(int pixel) { return pixel < 0 ? -1 : pixel / kCellSize; }

}  // namespace

std::optional<Cell> CellAt(int x, int y) {
  const int col = CellIndex(x);
  const int row = CellIndex(y);
  if (col < 0 || row < 0 || col >= ReachableCells(editor.pictureWidth) ||
      row >= ReachableCells(editor.pictureHeight))
    return std::nullopt;
  return Cell{static_cast<int8_t>(col), static_cast<int8_t>(row)};
}

int MenuItemAt(int x, int y) {
  if (x < kPanelInsideLeft || x > kPanelInsideRight || y > kPanelInsideBottom) return 0;
  for (int item = kMenuItemCount; item >= 1; --item)
    if (y >= MenuEntryOf(item).y) return item;
  return 0;
}
