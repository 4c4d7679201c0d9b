/*
 * Describes what the editor is waiting for whenever it waits for a key. EditorWaitNote copies the
 * cursor, menu and colour state into a note; DescribeEditorWait, which StartEditor installs as the
 * describer, adds the rest and the status sentence from StatusWords. That sentence is kept between
 * calls and reused while nothing in it has changed.
 */
#include "screen/wait_note.h"

#include "base/colour_names.h"
#include "screen/editor_state.h"
#include "screen/layout.h"
#include "screen/tool_words.h"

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

namespace {

struct ModeSize {
  int width, height, colours;
};

// Indexed by editor.graphicsMode, so the order must follow the mode numbers 0, 1 and 2.
constexpr ModeSize kModeSizes[] = {{640, 350, 16}, {640, 400, 256}, {640, 480, 256}};

std::string ColourWords(const KeyWaitNote& note) {
  return "colour " + std::to_string(note.colour) + " " + ColourName(note.colour) + ", step " +
         std::to_string(note.step);
}

}  // namespace

void DescribeEditorWait(KeyWaitNote& note) {
  note.step = editor.colourStep;
  note.unsaved = editor.shownUnsaved;
  note.picture = editor.shownName;
  // The mode is still -1 while the start-up menu waits; the size fields then stay as they came.
  if (editor.graphicsMode >= 0 && editor.graphicsMode <= 2) {
    const ModeSize& mode = kModeSizes[editor.graphicsMode];
    note.screenWidth = mode.width;
    note.screenHeight = mode.height;
    note.colours = mode.colours;
  }
  // Most waits (every move in "Edit picture") say what the one before
  // said: the words are made again only when something in them changed.
  static KeyWaitNote last;
  static bool described = false;
  static bool lastMarkSet = false;
  static int lastMark = -1;
  static MirrorMode lastMirror = MirrorMode::Off;
  // Packs the mark into one number, distinct while column and row stay below 64: a Box (3) at
  // column 4, row 7 gives (3 * 64 + 4) * 64 + 7 = 12551. No mark is -1.
  const int mark = editor.markSet ? (static_cast<int>(editor.markTool) * 64 + editor.markCol) * 64 + editor.markRow : -1;
  const bool toolsAsBefore = lastMarkSet == editor.markSet && lastMark == mark && lastMirror == editor.mirror;
  lastMarkSet = editor.markSet;
  lastMark = mark;
  lastMirror = editor.mirror;
  // Everything StatusWords reads must be compared here or in toolsAsBefore, or an old sentence
  // would be reused. Column and row are left out because the words don't name the cursor's cell.
  if (described && toolsAsBefore && note.wait == last.wait && note.item == last.item && note.colour == last.colour &&
      note.step == last.step && note.painting == last.painting && note.load == last.load &&
      note.height == last.height && note.text == last.text) {
    note.status = last.status;
    return;
  }
  note.status = StatusWords(note);
  last = note;
  described = true;
}

std::string StatusWords(const KeyWaitNote& note) {
  switch (note.wait) {
    case KeyWait::StartMenu:
      return "Start-up menu: press A, B or C";
    case KeyWait::MainMenu: {
      // An item outside 1 to 6 would index past kMenu, so it gets no name.
      const bool item = note.item >= 1 && note.item <= kMenuItemCount;
      return std::string("Main menu: ") + (item ? MenuEntryOf(note.item).text : "") + ", " + ColourWords(note);
    }
    case KeyWait::GridEditor: {
      std::string words = "Edit picture, " + ColourWords(note) + (note.painting ? ", painting" : "");
      // Cells are counted from 1 in the words: a mark at column 4, row 7 reads "from 5, 8".
      if (editor.markSet)
        words += ", " + ToolWords(editor.markTool) + " from " + std::to_string(editor.markCol + 1) + ", " +
                 std::to_string(editor.markRow + 1);
      if (editor.mirror != MirrorMode::Off) words += ", mirror " + MirrorWords(editor.mirror);
      return words;
    }
    case KeyWait::NamePrompt:
      return std::string(note.load ? "Load" : "Save") + " picture: type a name";
    case KeyWait::SizePrompt:
      return std::string("Change picture size: type the ") + (note.height ? "height" : "width");
    case KeyWait::FileError:
      return "File error: " + note.text;
  }
  return "";
}
