/*
 * Treats the screen as the picture's only store: cells are painted into pixels and read back from
 * them, so anything drawn over a cell is read as its colour. The readers go row by row, which puts
 * cell (c, r) at index r * across + c; they differ in how they bound the sizes.
 */
#include "commands/picture_cells.h"

#include <algorithm>

#include "graphics/drawing.h"
#include "graphics/framebuffer.h"
#include "screen/editor_state.h"
#include "screen/layout.h"

int CellsAlong(int8_t side) { return std::clamp<int>(side, 1, kMaxSide); }

int16_t ShownCellColour(int c, int r) {
  const ScreenBox cell = CellInterior(c, r);
  return static_cast<int16_t>(GetPixel(cell.left, cell.top));
}

void PaintCell(int c, int r, int16_t colour) {
  SetFillStyle(SolidFill, colour);
  const ScreenBox cell = CellInterior(c, r);
  Bar(cell.left, cell.top, cell.right, cell.bottom);
  const ScreenPoint preview = PreviewPixel(c, r);
  PutPixel(preview.x, preview.y, colour);
}

PictureCells ShownPictureCells() {
  PictureCells cells{editor.pictureWidth, editor.pictureHeight, {}};
  // The sizes stay raw while the cells are clamped: 40 by 0 gives 30 x 1 colours, yet does not
  // compare equal to a 30 by 1 picture.
  const int across = CellsAlong(cells.width);
  const int down = CellsAlong(cells.height);
  cells.colours.reserve(static_cast<size_t>(across) * down);
  for (int r = 0; r < down; ++r)
    for (int c = 0; c < across; ++c) cells.colours.push_back(ShownCellColour(c, r));
  return cells;
}

PictureCells EmptyPictureCells(int8_t width, int8_t height) {
  return {width, height, std::vector<int16_t>(static_cast<size_t>(CellsAlong(width)) * CellsAlong(height), 0)};
}

void ReadShownPictureCells(ShownCells& cells) {
  if (!screen.open) return;
  // Clamped from 0, not 1, so a side of 0 or below gives no cells.
  cells.width = std::clamp<int>(editor.pictureWidth, 0, kMaxSide);
  cells.height = std::clamp<int>(editor.pictureHeight, 0, kMaxSide);
  cells.colours.reserve(static_cast<size_t>(cells.width) * cells.height);
  for (int r = 0; r < cells.height; ++r)
    for (int c = 0; c < cells.width; ++c) cells.colours.push_back(ShownCellColour(c, r));
}

PixPicture ShownPixPicture() {
  PixPicture picture{editor.pictureWidth, editor.pictureHeight, {}};
  for (int r = 0; r < picture.height; ++r)
    for (int c = 0; c < picture.width; ++c) picture.cells.push_back(ShownCellColour(c, r));
  return picture;
}
