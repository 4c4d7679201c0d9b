// What lies under a screen pixel for the pointer: a cell of the picture or
// an item of the menu.
#pragma once

#include <cstdint>
#include <optional>

struct Cell {
  int8_t col;
  int8_t row;
  bool operator==(const Cell&) const = default;
};

// The cell under (x, y): column x / 10 and row y / 10, rounded down, when
// both lie inside the picture (as far as the cursor reaches). A grid line
// belongs to the cell to its right and below it.
std::optional<Cell> CellAt(int x, int y);

// The menu item (1 to 6) under (x, y), or 0. An item's band spans the
// side panel inside its frame, from the top of the item's face to the top
// of the next one's; the last band ends at the frame.
int MenuItemAt(int x, int y);
