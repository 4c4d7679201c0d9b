// The pointer in the grid editor, one procedure per action: a left press
// on a cell, the drag with the left button held and its release, and the
// right press that takes a cell's colour. Each does what the keys it
// stands for do (a jump of the cursor as one movement key moves it, the
// paint of Space, the colour keys' swatch), so the screen is the keys'.
#pragma once

#include <optional>
#include <vector>

#include "graphics/pointer.h"
#include "screen/pointer_targets.h"

// The key a notch of the wheel stands for in the main menu and the grid
// editor: '+' up, '-' down, with all the key does there. Nothing for the
// other pointer events.
std::optional<char> WheelKey(const PointerEvent& event);

// The cells of the 8-connected line from `from` to `to` (Bresenham's),
// both ends included, each once: from (0, 0) to (2, 1) it is (0, 0),
// (1, 1), (2, 1).
std::vector<Cell> CellLine(Cell from, Cell to);

// The cursor jumps to the cell (its frame removed from the old cell and
// drawn on the new, no cell between painted) and the cell is painted as
// Space paints it. A drag starts there.
void PressOnCell(Cell cell);
// The pointer moved to (x, y) with the left button held: every cell on the
// line from the drag's last cell to the one under the pointer, that one
// included, is jumped to and painted. Outside the picture nothing is
// painted, and coming back the drag goes on from the cell where it comes in.
// Nothing happens without a drag.
void DragTo(int x, int y);
// The left button came up, or the editor was left: the drag is over.
void EndDrag();
// The right press: the active colour becomes the cell's, read at its
// centre and brought into the mode's range as the screen shows it, and the
// swatch is redrawn as a colour key redraws it. The step stays, nothing is
// painted and the cursor stays where it is.
void TakeCellColour(Cell cell);
