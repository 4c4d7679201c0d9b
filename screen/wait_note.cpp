#include "screen/wait_note.h"

#include "screen/editor_state.h"

KeyWaitNote EditorWaitNote(KeyWait wait) {
  KeyWaitNote note;
  note.wait = wait;
  note.item = editor.menuItem;
  note.column = editor.cursorCol;
  note.row = editor.cursorRow;
  note.colour = editor.activeColour;
  note.painting = editor.continuousPaint;
  return note;
}
