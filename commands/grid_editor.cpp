#include "commands/grid_editor.h"

#include <string>

#include "commands/colour_selection.h"
#include "commands/drawing_tools.h"
#include "commands/history.h"
#include "commands/key_builder.h"
#include "commands/narration_words.h"
#include "commands/read_outs.h"
#include "commands/picture_cells.h"
#include "commands/picture_origin.h"
#include "commands/pointer_actions.h"
#include "graphics/console.h"
#include "graphics/drawing.h"
#include "graphics/keys.h"
#include "graphics/narration.h"
#include "screen/tool_words.h"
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

namespace {

// Entering "Edit picture": the picture's size, the cursor's cell and its
// colour, the active colour and painting.
void SayEditorEntered() {
  if (!Narrating()) return;
  std::string words = "Edit picture, " + std::to_string(CellsAlong(editor.pictureWidth)) + " by " +
                      std::to_string(CellsAlong(editor.pictureHeight)) + ". Cursor at " +
                      CellColourWords(editor.cursorCol, editor.cursorRow) + ". Colour " +
                      ColourWords(editor.activeColour) + ". Painting " + (editor.continuousPaint ? "on." : "off.");
  if (editor.mirror != MirrorMode::Off) words += " Mirror painting " + MirrorWords(editor.mirror) + ".";
  Say(SentenceKind::Message, words);
}

// F4: on, or off with the cells whose colour the run changed.
void SayPaintingToggled(size_t changed) {
  if (!Narrating()) return;
  if (editor.continuousPaint) {
    Say(SentenceKind::Message, "Painting on");
  } else {
    Say(SentenceKind::Message, "Painting off, " + std::to_string(changed) + (changed == 1 ? " cell" : " cells") +
                                   " changed");
  }
}

}  // namespace

void RunGridEditor() {
  SayEditorEntered();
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
    // The read-out keys say and paint nothing, even with painting on.
    if (HandleReadOut(pressed)) continue;

    if (pressed == kPaintToggle) {
      const size_t changed = OpenStepChangedCells();
      editor.continuousPaint = !editor.continuousPaint;
      SayPaintingToggled(changed);
    }

    bool wrapped = false;
    for (const Move& move : kMoves) {
      if (pressed != move.key) continue;
      const int row = editor.cursorRow + move.dRow;
      const int col = editor.cursorCol + move.dCol;
      editor.cursorRow = Wrapped(row, ReachableCells(editor.pictureHeight));
      editor.cursorCol = Wrapped(col, ReachableCells(editor.pictureWidth));
      wrapped = row != editor.cursorRow || col != editor.cursorCol;
      editor.cursorVisible = true;
      ToggleCursorFrame(editor.lastCol, editor.lastRow);
    }
    // A move that paints says what it painted; another says where it is.
    if (editor.cursorVisible && pressed != kSpace && !editor.continuousPaint && Narrating())
      Say(SentenceKind::Move, CellColourWords(editor.cursorCol, editor.cursorRow) + (wrapped ? ", wrapped" : ""));

    if (editor.cursorVisible) {
      editor.lastCol = editor.cursorCol;
      editor.lastRow = editor.cursorRow;
    }
    const bool opensExtendedKey = pressed == 0 && PendingKeyChar() >= 0;
    if (pressed == kSpace || editor.continuousPaint) PaintCursorCellMirrored(!opensExtendedKey);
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
      if (Narrating()) Say(SentenceKind::Message, "Main menu: " + MenuItemWords(editor.menuItem));
      return;
    }
  }
}
