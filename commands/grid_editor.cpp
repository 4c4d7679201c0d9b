#include "commands/grid_editor.h"

#include <string>

#include "commands/colour_selection.h"
#include "commands/drawing_tools.h"
#include "commands/history.h"
#include "commands/key_builder.h"
#include "commands/picture_cells.h"
#include "commands/picture_origin.h"
#include "commands/pointer_actions.h"
#include "graphics/console.h"
#include "graphics/drawing.h"
#include "graphics/keys.h"
#include "screen/editor_state.h"
#include "screen/layout.h"
#include "screen/wait_note.h"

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

// Signed wrap: below 0 to the far edge, past the far edge to 0.
int8_t Wrapped(int value, int8_t cells) {
  if (value < 0) return static_cast<int8_t>(cells - 1);
  if (value > cells - 1) return 0;
  return static_cast<int8_t>(value);
}

// A pointer event of the editor's pass, other than the wheel: the pass does
// nothing else (no continuous painting, no colour key). Each action ends
// the step under way (a continuous-painting run); a click, or a drag from
// press to release, is a step of its own.
void HandlePointer(const PointerEvent& event) {
  if (event.action != PointerAction::LeftDrag) EndStep();
  switch (event.action) {
    case PointerAction::LeftPress:
      if (MenuItemAt(event.x, event.y) != 0) {
        // Esc, with all it does here, then the press in the main menu.
        TakeMarkAway();
        QueueKeys(std::string(1, kEsc));
        QueuePointer(event);
      } else if (const std::optional<Cell> cell = CellAt(event.x, event.y)) {
        PressWithTool(*cell);
      }
      return;
    case PointerAction::LeftDrag:
      DragTo(event.x, event.y);
      return;
    case PointerAction::LeftRelease:
      EndDrag();
      EndStep();
      ReleaseWithTool(event.x, event.y);
      return;
    case PointerAction::RightPress:
      if (const std::optional<Cell> cell = CellAt(event.x, event.y)) TakeCellColour(*cell);
      return;
    case PointerAction::WheelUp:
    case PointerAction::WheelDown:
      return;
  }
}

}  // namespace

void ToggleCursorFrame(int8_t c, int8_t r) {
  const ScreenPoint corner = CellSamplePoint(c, r);
  PutImage(corner.x, corner.y, editor.cursorSprite, XORPut);
}

void PaintCursorCell() {
  const int16_t before = ShownCellColour(editor.cursorCol, editor.cursorRow);
  PaintCell(editor.cursorCol, editor.cursorRow, editor.activeColour);
  // Without a move the fill covered the frame: put it back. After a move the
  // next pass draws it.
  if (!editor.cursorVisible) ToggleCursorFrame(editor.cursorCol, editor.cursorRow);
  const int16_t after = ShownCellColour(editor.cursorCol, editor.cursorRow);
  NoteCellChange(editor.cursorCol, editor.cursorRow, before, after);
  CellShownChanged(editor.cursorCol, editor.cursorRow, before, after);
}

// Undo or redo from the editor: the frame comes off first, since the step may
// repaint the cursor's cell or redraw the screen, and goes on again at the
// next pass, on the cursor's cell of then. The pass paints nothing.
void UndoOrRedoInEditor(void (*action)()) {
  TakeMarkAway();
  ToggleCursorFrame(editor.cursorCol, editor.cursorRow);
  action();
  editor.lastCol = editor.cursorCol;
  editor.lastRow = editor.cursorRow;
  editor.cursorVisible = true;
}

void RunGridEditor() {
  for (;;) {
    if (editor.cursorVisible) ToggleCursorFrame(editor.cursorCol, editor.cursorRow);
    NoteKeyWait(EditorWaitNote(KeyWait::GridEditor));
    const Input input = ReadInput();
    editor.cursorVisible = false;
    // The wheel's notch is a colour key; every other pointer event is a
    // pass of its own.
    const std::optional<char> key = input.pointer ? WheelKey(*input.pointer) : input.key;
    if (!key) {
      HandlePointer(*input.pointer);
      continue;
    }
    const uint8_t pressed = TakeWholeRedo(static_cast<uint8_t>(*key));

    if (IsUndoKey(pressed) || IsRedoKey(pressed)) {
      UndoOrRedoInEditor(IsUndoKey(pressed) ? &UndoStep : &RedoStep);
      continue;
    }
    // Saving again stands for its keys, an Esc first; the pass itself
    // paints nothing but takes a mark away, the Esc paints as an Esc does.
    if (pressed == kSaveAgainKey) {
      TakeMarkAway();
      QueueKeys(SaveAgainKeys(true));
      continue;
    }
    if (TakeDrawingToolKey(pressed)) continue;

    if (pressed == kPaintToggle) editor.continuousPaint = !editor.continuousPaint;

    for (const Move& move : kMoves) {
      if (pressed != move.key) continue;
      editor.cursorRow = Wrapped(editor.cursorRow + move.dRow, ReachableCells(editor.pictureHeight));
      editor.cursorCol = Wrapped(editor.cursorCol + move.dCol, ReachableCells(editor.pictureWidth));
      editor.cursorVisible = true;
      ToggleCursorFrame(editor.lastCol, editor.lastRow);
    }

    if (editor.cursorVisible) {
      editor.lastCol = editor.cursorCol;
      editor.lastRow = editor.cursorRow;
    }
    if (pressed == kSpace || editor.continuousPaint) PaintCursorCellMirrored();
    // A Space is a step of its own; a continuous-painting run is one step
    // until the pass that turns painting off, or Esc.
    if (!editor.continuousPaint) EndStep();
    // A cell painted in this pass keeps the colour from before a change here.
    HandleColourKey(pressed);

    if (pressed == kEsc) {
      EndDrag();
      EndStep();
      ToggleCursorFrame(editor.cursorCol, editor.cursorRow);
      editor.cursorVisible = true;
      return;
    }
  }
}
