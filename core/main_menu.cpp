#include "core/main_menu.h"

#include "core/editor_state.h"
#include "editing/colour_selection.h"
#include "editing/grid_editor.h"
#include "editing/size_dialog.h"
#include "files/load_save.h"
#include "platform/console.h"
#include "platform/drawing.h"
#include "screen/editor_screen.h"
#include "screen/layout.h"

namespace {

constexpr uint8_t kUp = 72;    // scan code of Up, or a typed "H"
constexpr uint8_t kDown = 80;  // scan code of Down, or a typed "P"
constexpr uint8_t kEnterKey = 13;
constexpr uint8_t kEscKey = 27;

void DrawFace(int item, int colour) {
  const MenuEntry& entry = MenuEntryOf(item);
  SetColor(colour);
  OutTextXY(kMenuX, entry.y, entry.text);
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
    // that follows is compared as an ordinary character.
    editor.lastKey = static_cast<uint8_t>(ReadKeyChar());
    if (editor.lastKey == kUp) {
      editor.menuItem = static_cast<int8_t>(editor.menuItem - 1);
      if (editor.menuItem < 1) editor.menuItem = kMenuItemCount;
      editor.menuRedraw = true;
    }
    if (editor.lastKey == kDown) {
      editor.menuItem = static_cast<int8_t>(editor.menuItem + 1);
      if (editor.menuItem > kMenuItemCount) editor.menuItem = 1;
      editor.menuRedraw = true;
    }
    HandleColourKey(editor.lastKey);
    if (editor.lastKey == kEnterKey) {
      // No command changes menuItem, so exactly one of these runs for
      // items 1 to 5 and none for item 6.
      if (editor.menuItem == 1) LoadPicture();
      if (editor.menuItem == 2) SavePicture();
      if (editor.menuItem == 3) RedrawEditorScreen();
      if (editor.menuItem == 4) RunGridEditor();
      if (editor.menuItem == 5) RunSizeDialog();
      if (editor.lastKey == kEscKey) editor.lastKey = 0;
    }
    if (editor.lastKey == kEnterKey && editor.menuItem == kMenuItemCount) return;
  }
}
