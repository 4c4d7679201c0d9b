#include "editing/grid_editor.h"

#include <algorithm>

#include "core/editor_state.h"
#include "editing/colour_selection.h"
#include "platform/console.h"
#include "platform/drawing.h"
#include "platform/keys.h"
#include "screen/layout.h"

namespace {

constexpr char kPaintToggle = scan::F4;  // or a typed ">"
constexpr char kSpace = ' ';

struct Move {
  char key;  // scan code, or the same capital letter typed ("H" for Up)
  int8_t dCol;
  int8_t dRow;
};

constexpr Move kMoves[] = {
    {scan::Up, 0, -1},   {scan::Down, 0, 1},  {scan::Left, -1, 0}, {scan::Right, 1, 0},
    {scan::Home, -1, -1}, {scan::PgUp, 1, -1}, {scan::End, -1, 1},  {scan::PgDn, 1, 1},
};

// Cells the cursor can reach along one side. A picture file may carry any
// size; the cursor stays within the 30 x 30 grid frame and the preview.
int8_t ReachableCells(int8_t side) { return std::clamp<int8_t>(side, 1, kMaxSide); }

// Signed wrap: below 0 to the far edge, past the far edge to 0.
int8_t Wrapped(int value, int8_t cells) {
  if (value < 0) return static_cast<int8_t>(cells - 1);
  if (value > cells - 1) return 0;
  return static_cast<int8_t>(value);
}

}  // namespace

void ToggleCursorFrame(int8_t c, int8_t r) {
  const ScreenPoint corner = CellSamplePoint(c, r);
  PutImage(corner.x, corner.y, editor.cursorSprite, XORPut);
}

void PaintCursorCell() {
  const ScreenBox cell = CellInterior(editor.cursorCol, editor.cursorRow);
  SetFillStyle(SolidFill, editor.activeColour);
  Bar(cell.left, cell.top, cell.right, cell.bottom);
  // Without a move the fill covered the frame: put it back. After a move the
  // next pass draws it.
  if (!editor.cursorVisible) ToggleCursorFrame(editor.cursorCol, editor.cursorRow);
  const ScreenPoint preview = PreviewPixel(editor.cursorCol, editor.cursorRow);
  PutPixel(preview.x, preview.y, editor.activeColour);
}

void RunGridEditor() {
  for (;;) {
    if (editor.cursorVisible) ToggleCursorFrame(editor.cursorCol, editor.cursorRow);
    editor.lastKey = static_cast<uint8_t>(ReadKeyChar());
    editor.cursorVisible = false;

    if (editor.lastKey == kPaintToggle) {
      // The guard makes the second test see the first one's change only
      // after the key: each toggle key flips the mode exactly once.
      if (!editor.continuousPaint && editor.paintToggleArmed) {
        editor.continuousPaint = true;
        editor.paintToggleArmed = false;
      }
      if (editor.continuousPaint && editor.paintToggleArmed) {
        editor.continuousPaint = false;
        editor.paintToggleArmed = false;
      }
      editor.paintToggleArmed = true;
    }

    for (const Move& move : kMoves) {
      if (editor.lastKey != move.key) continue;
      editor.cursorRow = Wrapped(editor.cursorRow + move.dRow, ReachableCells(editor.pictureHeight));
      editor.cursorCol = Wrapped(editor.cursorCol + move.dCol, ReachableCells(editor.pictureWidth));
      editor.cursorVisible = true;
      ToggleCursorFrame(editor.lastCol, editor.lastRow);
    }

    if (editor.cursorVisible) {
      editor.lastCol = editor.cursorCol;
      editor.lastRow = editor.cursorRow;
    }
    if (editor.lastKey == kSpace || editor.continuousPaint) PaintCursorCell();
    // A cell painted in this pass keeps the colour from before a change here.
    HandleColourKey(editor.lastKey);

    if (editor.lastKey == kEsc) {
      ToggleCursorFrame(editor.cursorCol, editor.cursorRow);
      editor.cursorVisible = true;
      editor.lastKey = '0';
      return;
    }
  }
}
