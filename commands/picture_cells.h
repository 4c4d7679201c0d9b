// The picture as the screen shows it, read back cell by cell: what undo,
// the unsaved mark and the keeping of unsaved work compare and store.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/key_wait.h"
#include "pixfile/pix_format.h"

// Cells along one side that the grid frame holds and the cursor reaches:
// 1 to 30, whatever size a file gave the picture.
int CellsAlong(int8_t side);

// The colour of cell (c, r), read at its interior's corner, which the cursor
// frame never covers.
int16_t ShownCellColour(int c, int r);

// Paints cell (c, r) and its preview pixel, as a load paints them.
void PaintCell(int c, int r, int16_t colour);

// The picture's size and the colours of the cells within the grid frame,
// row by row (CellsAlong(width) x CellsAlong(height) of them).
struct PictureCells {
  int8_t width = 0;
  int8_t height = 0;
  std::vector<int16_t> colours;
  bool operator==(const PictureCells&) const = default;
};

PictureCells ShownPictureCells();
// An empty picture of that size, as a full redraw leaves it.
PictureCells EmptyPictureCells(int8_t width, int8_t height);

// The picture as a save writes it: the sizes and width x height cells, read
// where the frame never covers them.
PixPicture ShownPixPicture();
// The same cells for a device that mirrors them (graphics/key_wait.h's
// reader): none while the graphics screen is not open.
void ReadShownPictureCells(ShownCells& cells);
