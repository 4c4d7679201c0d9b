#include "program/main_menu.h"

#include <string>

#include "commands/colour_selection.h"
#include "commands/grid_editor.h"
#include "commands/history.h"
#include "commands/key_builder.h"
#include "commands/narration_words.h"
#include "commands/load_save.h"
#include "commands/picture_cells.h"
#include "commands/read_outs.h"
#include "commands/pointer_actions.h"
#include "commands/size_dialog.h"
#include "graphics/console.h"
#include "graphics/drawing.h"
#include "graphics/keys.h"
#include "graphics/narration.h"
#include "screen/editor_screen.h"
#include "screen/editor_state.h"
#include "screen/layout.h"
#include "screen/pointer_targets.h"
#include "screen/wait_note.h"

namespace {

void DrawFace(int item, int colour) {
  const MenuEntry& entry = MenuEntryOf(item);
  SetColor(colour);
  OutTextXY(kMenuX, entry.y, entry.text);
}

// The Down or Up presses that walk the highlight to item: each is drawn as
// the key draws it, so the highlight cannot jump.
std::string WalkTo(int item) { return MenuWalkTo(item); }

// A pointer event of the menu's pass, other than the wheel. A left press
// on an item stands for the walk there and Enter; one on a cell for Enter
// on "Edit picture" and then the editor's press.
void HandlePointer(const PointerEvent& event) {
  if (event.action == PointerAction::LeftPress) {
    if (const int item = MenuItemAt(event.x, event.y)) {
      QueueKeys(WalkTo(item) + kEnter);
    } else if (CellAt(event.x, event.y)) {
      QueueKeys(WalkTo(MenuItemOf(MenuCommand::Edit)) + kEnter);
      QueuePointer(event);
    }
  } else if (event.action == PointerAction::RightPress) {
    if (const std::optional<Cell> cell = CellAt(event.x, event.y)) TakeCellColour(*cell);
  }
}

// "Clear picture": one step of the history.
void ClearPicture() {
  const PictureCells before = ShownPictureCells();
  RedrawEditorScreen();
  RecordRedraw(before, nullptr);
  if (!Narrating()) return;
  int painted = 0;
  for (const int16_t colour : before.colours) painted += colour != 0;
  Say(SentenceKind::Message, "Picture cleared, " + std::to_string(painted) +
                                 (painted == 1 ? " cell was" : " cells were") +
                                 " painted. Ctrl+Z brings it back.");
}

// A move of the highlight: the item and its place, and whether it wrapped.
void SayMenuMove(bool wrapped) {
  if (Narrating()) Say(SentenceKind::Move, MenuItemWords(editor.menuItem) + (wrapped ? ", wrapped" : ""));
}

// Runs the command Enter chose; false for Exit, which ends the menu. The
// menu goes on alike after every other command, however it ended.
bool RunMenuCommand(MenuCommand command) {
  switch (command) {
    case MenuCommand::Load:
      LoadPicture();
      return true;
    case MenuCommand::Save:
      SavePicture();
      return true;
    case MenuCommand::Clear:
      ClearPicture();
      return true;
    case MenuCommand::Edit:
      RunGridEditor();
      return true;
    case MenuCommand::ChangeSize:
      RunSizeDialog();
      return true;
    case MenuCommand::Exit:
      return false;
  }
  return true;
}

}  // namespace

void RedrawMenuHighlight() {
  const int item = editor.menuItem;
  const int before = item == 1 ? kMenuItemCount : item - 1;
  const int after = item == kMenuItemCount ? 1 : item + 1;
  SetTextStyle(TriplexFont, HorizDir, 2);
  DrawFace(before, kMenuFaceColour);
  DrawFace(item, kMenuHighlightColour);
  DrawFace(after, kMenuFaceColour);
}

void RunMainMenu() {
  for (;;) {
    if (editor.menuRedraw) {
      RedrawMenuHighlight();
      editor.menuRedraw = false;
    }
    // The 0 that opens an extended key is a pass of its own; the scan code
    // that follows is compared as an ordinary character (a typed "H" acts
    // as Up, a typed "P" as Down).
    NoteKeyWait(EditorWaitNote(KeyWait::MainMenu));
    const Input input = ReadInput();
    // The wheel's notch is a colour key; every other pointer event is a
    // pass of its own.
    const std::optional<char> key = input.pointer ? WheelKey(*input.pointer) : input.key;
    if (!key) {
      HandlePointer(*input.pointer);
      continue;
    }
    const uint8_t pressed = TakeWholeRedo(static_cast<uint8_t>(*key));
    if (IsUndoKey(pressed)) UndoStep();
    if (IsRedoKey(pressed)) RedoStep();
    if (pressed == kSaveAgainKey) QueueKeys(SaveAgainKeys(false));
    if (pressed == scan::Up) {
      editor.menuItem = static_cast<int8_t>(editor.menuItem - 1);
      const bool wrapped = editor.menuItem < 1;
      if (wrapped) editor.menuItem = kMenuItemCount;
      editor.menuRedraw = true;
      SayMenuMove(wrapped);
    }
    if (pressed == scan::Down) {
      editor.menuItem = static_cast<int8_t>(editor.menuItem + 1);
      const bool wrapped = editor.menuItem > kMenuItemCount;
      if (wrapped) editor.menuItem = 1;
      editor.menuRedraw = true;
      SayMenuMove(wrapped);
    }
    HandleReadOut(pressed);
    HandleColourKey(pressed);
    if (pressed == kEnter && !RunMenuCommand(MenuEntryOf(editor.menuItem).command)) return;
  }
}
