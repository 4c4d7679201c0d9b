// A model of the drawing tools, written apart from the editor's code, for
// the tools' table and the soak test: which cells a fill, a rectangle, a
// box and mirror painting reach. The line is the pointer's drag line
// (CellLine, pinned by its own table and by the line tool's comparison
// with the drag).
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "commands/pointer_actions.h"

namespace tool_model {

using XY = std::pair<int, int>;  // column, row

// Mirror modes in the key's order: 0 off, 1 left-right, 2 top-bottom, 3 both.
inline std::vector<XY> WithImages(XY cell, int mirror, int cols, int rows) {
  std::vector<XY> cells{cell};
  const auto add = [&](XY image) {
    if (std::find(cells.begin(), cells.end(), image) == cells.end()) cells.push_back(image);
  };
  const int across = cols - 1 - cell.first, down = rows - 1 - cell.second;
  if (mirror == 1 || mirror == 3) add({across, cell.second});
  if (mirror == 2 || mirror == 3) add({cell.first, down});
  if (mirror == 3) add({across, down});
  return cells;
}

// The cells of `l`, `r` or `b` from `from` to `to`.
inline std::vector<XY> Shape(char key, XY from, XY to) {
  std::vector<XY> cells;
  if (key == 'l') {
    for (const Cell cell : CellLine(Cell{static_cast<int8_t>(from.first), static_cast<int8_t>(from.second)},
                                    Cell{static_cast<int8_t>(to.first), static_cast<int8_t>(to.second)}))
      cells.push_back({cell.col, cell.row});
    return cells;
  }
  const int left = std::min(from.first, to.first), right = std::max(from.first, to.first);
  const int top = std::min(from.second, to.second), bottom = std::max(from.second, to.second);
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c)
      if (key == 'b' || r == top || r == bottom || c == left || c == right) cells.push_back({c, r});
  return cells;
}

// The 4-way fill from start over cols x rows cells that get(c, r) reads and
// set(c, r, colour) paints. Gives the cells filled.
template <typename Get, typename Set>
int Fill(XY start, int colour, int cols, int rows, Get get, Set set) {
  const int target = get(start.first, start.second);
  if (target == colour) return 0;
  int filled = 0;
  std::vector<XY> todo{start};
  while (!todo.empty()) {
    const auto [c, r] = todo.back();
    todo.pop_back();
    if (c < 0 || r < 0 || c >= cols || r >= rows || get(c, r) != target) continue;
    set(c, r, colour);
    ++filled;
    todo.insert(todo.end(), {{c - 1, r}, {c + 1, r}, {c, r - 1}, {c, r + 1}});
  }
  return filled;
}

}  // namespace tool_model
