#include "commands/pointer_actions.h"

#include <cstdlib>

#include "commands/colour_selection.h"
#include "commands/drawing_tools.h"
#include "commands/grid_editor.h"
#include "graphics/drawing.h"
#include "screen/editor_screen.h"
#include "screen/editor_state.h"
#include "screen/layout.h"

namespace {

// Moves the cursor's frame straight to the cell, as the movement keys move
// it by one, and paints the cell as Space does, with its mirror images
// (which puts the frame back over the fill, the cursor having moved within
// this pass).
void JumpAndPaint(Cell cell) {
  if (cell.col != editor.cursorCol || cell.row != editor.cursorRow) {
    ToggleCursorFrame(editor.lastCol, editor.lastRow);
    editor.cursorCol = editor.lastCol = cell.col;
    editor.cursorRow = editor.lastRow = cell.row;
    ToggleCursorFrame(editor.cursorCol, editor.cursorRow);
  }
  PaintCursorCellMirrored();
}

}  // namespace

std::optional<char> WheelKey(const PointerEvent& event) {
  if (event.action == PointerAction::WheelUp) return '+';
  if (event.action == PointerAction::WheelDown) return '-';
  return std::nullopt;
}

std::vector<Cell> CellLine(Cell from, Cell to) {
  std::vector<Cell> cells;
  int x = from.col, y = from.row;
  const int dx = std::abs(to.col - x), sx = x < to.col ? 1 : -1;
  const int dy = -std::abs(to.row - y), sy = y < to.row ? 1 : -1;
  int error = dx + dy;
  for (;;) {
    cells.push_back(Cell{static_cast<int8_t>(x), static_cast<int8_t>(y)});
    if (x == to.col && y == to.row) return cells;
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x += sx;
    }
    if (twice <= dx) {
      error += dx;
      y += sy;
    }
  }
}

void PressOnCell(Cell cell) {
  JumpAndPaint(cell);
  editor.dragging = true;
  editor.dragOutside = false;
  editor.dragCol = cell.col;
  editor.dragRow = cell.row;
}

void DragTo(int x, int y) {
  if (!editor.dragging) return;
  const std::optional<Cell> under = CellAt(x, y);
  if (!under) {
    editor.dragOutside = true;
    return;
  }
  if (editor.dragOutside) {
    editor.dragOutside = false;
    JumpAndPaint(*under);
  } else {
    const std::vector<Cell> line = CellLine(Cell{editor.dragCol, editor.dragRow}, *under);
    // The first cell is the one painted last.
    for (size_t i = 1; i < line.size(); ++i) JumpAndPaint(line[i]);
  }
  editor.dragCol = under->col;
  editor.dragRow = under->row;
}

void EndDrag() {
  editor.dragging = false;
  editor.dragOutside = false;
}

void TakeCellColour(Cell cell) {
  // The centre lies inside the frame's outline, which never changes it.
  const int colour = GetPixel(static_cast<int16_t>(kCellSize * cell.col + kCellSize / 2),
                              static_cast<int16_t>(kCellSize * cell.row + kCellSize / 2));
  // The 16-colour mode shows a colour by its low 4 bits.
  editor.activeColour = static_cast<int16_t>(colour & (editor.palette256 ? 255 : 15));
  DrawColourSwatch();
  SayActiveColour();
}
