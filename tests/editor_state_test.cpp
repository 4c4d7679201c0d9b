/*
 * Changes two fields of the shared editor state, then checks that InitEditorState sets the start
 * values.
 */
#include <gtest/gtest.h>

#include "screen/editor_state.h"

TEST(EditorState, StartValues) {
  // Both values differ from the start values, so a missed reset shows.
  editor.cursorCol = 5;
  editor.continuousPaint = true;
  InitEditorState();
  EXPECT_EQ(editor.nameField, "        ");
  EXPECT_EQ(editor.pictureWidth, 30);
  EXPECT_EQ(editor.pictureHeight, 30);
  EXPECT_EQ(editor.menuItem, 1);
  EXPECT_EQ(editor.colourStep, 1);
  EXPECT_EQ(editor.activeColour, 0);
  EXPECT_FALSE(editor.palette256);
  EXPECT_TRUE(editor.menuRedraw);
  EXPECT_TRUE(editor.cursorVisible);
  EXPECT_FALSE(editor.continuousPaint);
  EXPECT_FALSE(editor.modeChosen);
  EXPECT_EQ(editor.cursorCol, 0);
}
