#include "core/main_menu.h"

#include "core/editor_state.h"
#include "editing/colour_selection.h"
#include "editing/grid_editor.h"
#include "editing/size_dialog.h"
#include "files/load_save.h"
#include "platform/console.h"
#include "platform/drawing.h"
#include "platform/keys.h"
#include "screen/editor_screen.h"
#include "screen/layout.h"

namespace {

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
    // that follows is compared as an ordinary character (a typed "H" acts
    // as Up, a typed "P" as Down).
    editor.lastKey = static_cast<uint8_t>(ReadKeyChar());
    if (editor.lastKey == scan::Up) {
      editor.menuItem = static_cast<int8_t>(editor.menuItem - 1);
      if (editor.menuItem < 1) editor.menuItem = kMenuItemCount;
      editor.menuRedraw = true;
    }
    if (editor.lastKey == scan::Down) {
      editor.menuItem = static_cast<int8_t>(editor.menuItem + 1);
      if (editor.menuItem > kMenuItemCount) editor.menuItem = 1;
      editor.menuRedraw = true;
    }
    HandleColourKey(editor.lastKey);
    if (editor.lastKey == kEnter) {
      // No command changes menuItem, so exactly one of these runs for
      // items 1 to 5 and none for item 6.
      if (editor.menuItem == 1) LoadPicture();
      if (editor.menuItem == 2) SavePicture();
      if (editor.menuItem == 3) RedrawEditorScreen();
      if (editor.menuItem == 4) RunGridEditor();
      if (editor.menuItem == 5) RunSizeDialog();
      if (editor.lastKey == kEsc) editor.lastKey = 0;
    }
    if (editor.lastKey == kEnter && editor.menuItem == kMenuItemCount) return;
  }
}
