/*
 * Checks the key first, then builds and says only the one sentence it asks for.
 */
#include "commands/read_outs.h"

#include "commands/narration_words.h"
#include "graphics/narration.h"
#include "screen/editor_state.h"

bool HandleReadOut(uint8_t key) {
  if (key != kReadCellKey && key != kReadRowKey && key != kReadPictureKey) return false;
  // With narration off the key still counts as handled, but no sentence is built.
  if (!Narrating()) return true;
  if (key == kReadCellKey) Say(SentenceKind::Message, CellColourWords(editor.cursorCol, editor.cursorRow));
  if (key == kReadRowKey) Say(SentenceKind::Message, RowWords(editor.cursorRow));
  if (key == kReadPictureKey) Say(SentenceKind::Message, PictureWords(true));
  return true;
}
