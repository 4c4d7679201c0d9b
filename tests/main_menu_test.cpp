// The main menu loop: moving the highlight, the keys that do nothing, and
// the dispatch of Enter.
#include <gtest/gtest.h>

#include "graphics/drawing.h"
#include "graphics/framebuffer.h"
#include "graphics/key_wait.h"
#include "program/main_menu.h"
#include "screen/editor_screen.h"
#include "screen/editor_state.h"
#include "tests/editor_checks.h"
#include "tests/harness.h"

namespace {

// The three faces RedrawMenuHighlight repaints for item.
void RepaintHighlight(std::vector<uint8_t>& pixels, int item) {
  // The neighbours wrap round the six items: for item 1 the faces are 6, 1 and 2, for item 6 they
  // are 5, 6 and 1. Both neighbours go back to the plain colour, so the result is right whichever
  // side the highlight came from.
  Paint(pixels, FaceInk(item == 1 ? 6 : item - 1), kMenuFaceColour);
  Paint(pixels, FaceInk(item), kMenuHighlightColour);
  Paint(pixels, FaceInk(item == 6 ? 1 : item + 1), kMenuFaceColour);
}

struct MenuKeysCase {
  int start;
  std::string keys;
  std::vector<int> itemsShown;  // the item after each move, in order
};
void PrintTo(const MenuKeysCase& c, std::ostream* os) {
  *os << "from item " << c.start << ", keys " << testing::PrintToString(c.keys);
}

class MenuKeys : public testing::TestWithParam<MenuKeysCase> {};

TEST_P(MenuKeys, MoveTheHighlightOrChangeNothing) {
  const MenuKeysCase& c = GetParam();
  Session session;
  editor.menuItem = static_cast<int8_t>(c.start);
  RedrawEditorScreen();
  // The screen while the loop waits for its first key.
  std::vector<uint8_t> waiting;
  session.device.onKey = [&] {
    // The hook runs at each key, so the empty check keeps the first copy, taken before a key could
    // move the highlight.
    if (waiting.empty()) waiting = ScreenCopy();
  };
  EXPECT_FALSE(session.Run(c.keys, &RunMainMenu));
  std::vector<uint8_t> expected = waiting;
  // The repaints are laid over one another in the order of the moves. For 6, 5, 4 the second one
  // turns 6 plain again and the third turns 5 plain, which leaves 4 highlighted. An empty list
  // leaves the first copy as it was, so such keys must not change a single pixel.
  for (int item : c.itemsShown) RepaintHighlight(expected, item);
  EXPECT_EQ(Mismatches(expected, 0, 0, 639, 349), 0);
  EXPECT_EQ(editor.menuItem, c.itemsShown.empty() ? c.start : c.itemsShown.back());
}

// H and P are the second bytes of the Up and Down keys, and the loop takes them as plain capitals
// too; that is why both alphabets leave out these letters and the small h and p have cases of
// their own. Likewise ; < = are the second bytes of F1 to F3. The length 2 keeps the zero byte in
// the string.
INSTANTIATE_TEST_SUITE_P(
    Keys, MenuKeys,
    testing::Values(MenuKeysCase{1, "{Up}", {6}}, MenuKeysCase{6, "{Down}", {1}},
                    MenuKeysCase{3, "{Up}", {2}}, MenuKeysCase{3, "{Down}", {4}},
                    MenuKeysCase{1, "{Up}{Up}{Up}", {6, 5, 4}},
                    MenuKeysCase{5, "{Down}{Down}{Down}", {6, 1, 2}},
                    // The 0 of an extended key is a pass of its own that does nothing.
                    MenuKeysCase{2, std::string("\0H", 2), {1}},
                    MenuKeysCase{1, "H", {6}}, MenuKeysCase{1, "P", {2}},
                    MenuKeysCase{1, "h", {}}, MenuKeysCase{1, "p", {}},
                    MenuKeysCase{4, "{Esc}{Esc}", {}}, MenuKeysCase{4, "{Left}{Right}", {}},
                    MenuKeysCase{2, "abcdefgijklmnoqrstuvwxyz", {}},
                    MenuKeysCase{2, "ABCDEFGIJKLMNOQRSTUVWXYZ", {}},
                    MenuKeysCase{6, "{Home}{End}{PgUp}{PgDn}{F4}{F10}{Tab}{BS} 0", {}},
                    // Colour step keys draw nothing either.
                    MenuKeysCase{3, "{F1}{F2}{F3};<=", {}}));

TEST(MainMenu, ClearPictureEmptiesThePictureAndKeepsItsHighlight) {
  Session session;
  editor.menuItem = 3;
  RedrawEditorScreen();
  std::vector<uint8_t> cleared = ScreenCopy();
  RepaintHighlight(cleared, 3);
  // These marks are drawn after the expected screen was copied, so the comparison fails unless the
  // command wipes both the 9 x 9 block and the single pixel.
  SetFillStyle(SolidFill, 12);
  Bar(21, 31, 29, 39);
  PutPixel(327, 3, 12);
  // Start away from the corner, so that the zeros checked below must come from the command.
  editor.cursorCol = editor.lastCol = 2;
  editor.cursorRow = editor.lastRow = 3;
  EXPECT_FALSE(session.Run("{Enter}", &RunMainMenu));
  EXPECT_EQ(Mismatches(cleared, 0, 0, 639, 349), 0);
  EXPECT_EQ(editor.menuItem, 3);
  EXPECT_EQ(editor.cursorCol, 0);
  EXPECT_EQ(editor.cursorRow, 0);
}

TEST(MainMenu, EnterRunsTheSelectedCommandOnly) {
  {
    Session session;
    editor.menuItem = 4;  // Edit picture: paint the first cell in colour 1
    // The plus is pressed while the menu waits and raises the colour from 0 to 1. Enter opens the
    // grid, the space paints the cell, and Esc returns to the menu.
    EXPECT_FALSE(session.Run("+{Enter} {Esc}", &RunMainMenu));
    EXPECT_EQ(CellColour(0, 0), 1);
    EXPECT_EQ(editor.pictureWidth, 30);
  }
  {
    Session session;
    editor.menuItem = 5;  // Change picture size
    // Two digits are read for each size: 07 is the width and 03 the height.
    EXPECT_FALSE(session.Run("{Enter}0703 ", &RunMainMenu));
    EXPECT_EQ(editor.pictureWidth, 7);
    EXPECT_EQ(editor.pictureHeight, 3);
    EXPECT_EQ(CellColour(0, 0), 0);  // the space went to the menu, not the grid editor
  }
}

struct AfterCommandCase {
  int item;
  const char* keys;  // Enter, the command's keys, then one more key
};
void PrintTo(const AfterCommandCase& c, std::ostream* os) {
  *os << "item " << c.item << ", keys " << testing::PrintToString(std::string(c.keys));
}

KeyWait lastWait = KeyWait::StartMenu;
void NoteWait(const KeyWaitNote& note) { lastWait = note.wait; }

class AfterCommand : public testing::TestWithParam<AfterCommandCase> {};

// However a command ends (Esc in a prompt, a side entered, Esc from the
// grid editor, no key at all), the menu takes the next key in its own wait
// and goes on.
TEST_P(AfterCommand, TheMenuTakesTheNextKey) {
  const AfterCommandCase& c = GetParam();
  Session session;
  editor.menuItem = static_cast<int8_t>(c.item);
  std::vector<KeyWait> seen;
  SetKeyWaitListener(NoteWait);
  session.device.onKey = [&] { seen.push_back(lastWait); };
  EXPECT_FALSE(session.Run(c.keys, &RunMainMenu));
  SetKeyWaitListener(nullptr);
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.back(), KeyWait::MainMenu);
  EXPECT_EQ(session.device.keysRead, static_cast<int>(ParseKeyScript(c.keys).size()));
  EXPECT_EQ(editor.menuItem, c.item);
}

INSTANTIATE_TEST_SUITE_P(Commands, AfterCommand,
                         testing::Values(AfterCommandCase{5, "{Enter}{Esc}z"},
                                         AfterCommandCase{5, "{Enter}1{Esc}z"},
                                         AfterCommandCase{5, "{Enter}1234z"},
                                         AfterCommandCase{4, "{Enter}{Esc}z"},
                                         AfterCommandCase{3, "{Enter}z"}));

TEST(MainMenu, EnterOnExitEndsTheProgramWithCodeZero) {
  // Exit is item 6: one Up wraps to it from item 1, and five Downs or five P reach it the other
  // way.
  for (const char* keys : {"{Up}{Enter}", "{Down}{Down}{Down}{Down}{Down}{Enter}", "{Esc}PPPPP{Enter}"}) {
    auto run = RunPixed({"ega"}, keys);
    EXPECT_FALSE(run.exhausted) << keys;
    EXPECT_EQ(run.exitCode, 0) << keys;
    EXPECT_FALSE(run.device->screenOpen) << keys;
  }
  auto waiting = RunPixed({"v2"}, "{Esc}{Esc}{Esc}");
  EXPECT_TRUE(waiting.exhausted);  // Esc never ends the loop
}

TEST(MainMenu, ProgramOpensTheEditorScreen) {
  auto run = RunPixed({"ega"}, "");
  ASSERT_TRUE(run.exhausted);
  // Copy the program's screen before the Session below sets up its own.
  const std::vector<uint8_t> shown = ScreenCopy();
  Session session;
  std::vector<uint8_t> expected = ScreenCopy();
  RepaintHighlight(expected, 1);
  EXPECT_EQ(shown, expected);
}

}  // namespace
