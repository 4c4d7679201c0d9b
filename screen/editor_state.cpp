/*
 * Holds the shared editor record and resets it whole, so that history, origin and graphicsMode
 * (-1) also start afresh. StartEditor does this before SelectGraphicsMode, which tests modeChosen.
 */
#include "screen/editor_state.h"

EditorState editor;

void InitEditorState() {
  editor = EditorState{};
  editor.menuRedraw = true;
  editor.cursorVisible = true;
  editor.continuousPaint = false;
  editor.modeChosen = false;
  editor.pictureWidth = 30;
  editor.pictureHeight = 30;
  editor.activeColour = 0;
  editor.colourStep = 1;
  editor.menuItem = 1;
  editor.palette256 = false;
  editor.nameField = "        ";
}
