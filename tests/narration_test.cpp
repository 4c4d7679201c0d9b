// What the editor says at each kind of step, exactly, on the headless
// device: the sentences a person who cannot see the screen gets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/harness.h"

namespace {

using Texts = std::vector<std::string>;

// The sentences said after the first `skip` ones (the start-up's).
Texts SaidAfter(const RunResult& run, size_t skip) {
  // A run that said skip sentences or fewer gives an empty list, because begin() + skip would
  // otherwise pass the end. With skip 1, the sentences {start-up, B, O} come back as {B, O}.
  const Texts all = run.device->SaidTexts();
  return all.size() <= skip ? Texts{} : Texts(all.begin() + static_cast<std::ptrdiff_t>(skip), all.end());
}

struct Case {
  // Becomes the last part of the test's name, so it must be unique among the cases and hold
  // letters and digits only.
  const char* name;
  const char* keys;  // after "v2"'s start-up sentence
  // All that is said after the start-up, in order. The lists are compared whole, so an extra or a
  // missing sentence fails the case too.
  Texts said;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class Narration : public testing::TestWithParam<Case> {};

TEST_P(Narration, SaysEachStep) {
  const Case& c = GetParam();
  TempDir dir;
  // Width 2, height 2, then the colours row by row: 4 0 is the top row and 4 1 the bottom one.
  // That is why ReadOutsInTheMenu expects row 1 to hold one red and one black, with red from 1, 1
  // to 1, 2 and blue at 2, 2.
  WriteFileBytes(dir / "BOX.PIX", "2\r\n2\r\n4\r\n0\r\n4\r\n1\r\n");
  const RunResult run = RunPixed({"v2"}, c.keys, dir.path());
  // No case ends the program, so the run must stop for want of keys; a script that left pixed
  // early would fail here even if its sentences matched.
  EXPECT_TRUE(run.exhausted);
  EXPECT_EQ(SaidAfter(run, 1), c.said) << c.keys;
}

// The menu starts at Load picture, item 1. P moves its highlight as {Down} does and \r is Enter,
// so PPP\r goes to item 4 and opens Edit picture. \x1a undoes and \x19 redoes. Cells are given as
// column, row, counted from 1, so {Up} from 2, 1 wraps to 2, 30. The colour starts at 0 and moves
// by the step: once {F2} has made that 5, + goes from 1 to 6 and - back to 1, while a - at the
// start wraps to 255.
const Case kCases[] = {
    {"MenuMoves", "{Down}{Up}{Up}", {"Save picture, 2 of 6", "Load picture, 1 of 6", "Exit, 6 of 6, wrapped"}},
    {"ColourAndStep", "+{F2}+-{F1}", {"1, blue", "step 5", "6, brown", "1, blue", "step 1"}},
    {"ColourWraps", "-", {"255, black"}},
    {"ClearPicture", "{Down}{Down}{Enter}",
     {"Save picture, 2 of 6", "Clear picture, 3 of 6", "Picture cleared, 0 cells were painted. Ctrl+Z brings it back."}},
    {"NothingToUndoOrRedo", "\x1a\x19", {"Nothing to undo.", "Nothing to redo."}},
    {"LoadThenUndoAndRedo", "{Enter}BOX{Enter}\x1a\x19",
     {"Load picture: type its name, up to 8 characters; Enter loads, Esc cancels.", "B", "O", "X",
      "Loaded BOX.PIX: 2 by 2, 3 cells painted: 2 of 4 red, 1 of 1 blue.",
      "Undid load of BOX.PIX. Cursor at 1, 1.", "Redid load of BOX.PIX. Cursor at 1, 1."}},
    {"NameTakenBackAndLeft", "{Down}{Enter}AB{BS}{Esc}",
     {"Save picture, 2 of 6", "Save picture: type a name, up to 8 characters; Enter saves, Esc cancels.", "A", "B",
      "deleted B", "Nothing saved."}},
    {"EighthLetterSaves", "{Down}{Enter}ABCD EFG",
     {"Save picture, 2 of 6", "Save picture: type a name, up to 8 characters; Enter saves, Esc cancels.", "A", "B",
      "C", "D", "space", "E", "F", "G, saving now", "Saved ABCD EFG.PIX: 30 by 30, nothing painted."}},
    {"FileErrorIsAnAlert", "{Enter}NONE{Enter}",
     {"Load picture: type its name, up to 8 characters; Enter loads, Esc cancels.", "N", "O", "N", "E",
      "NONE.PIX not loaded: File not found (error 2). Nothing changed."}},
    {"SizePrompt", "{Up}{Up}{Enter}1208",
     {"Exit, 6 of 6, wrapped", "Change picture size, 5 of 6",
      "Change picture size, now 30 by 30: type two digits for the width, then two for the height; Esc leaves.", "1",
      "2", "Width 12, now the height", "0", "8", "Size 12 by 8. The picture was cleared; Ctrl+Z brings it back."}},
    {"SizePromptLeftAtOnce", "{Up}{Up}{Enter}{Esc}",
     {"Exit, 6 of 6, wrapped", "Change picture size, 5 of 6",
      "Change picture size, now 30 by 30: type two digits for the width, then two for the height; Esc leaves.",
      "Size stays 30 by 30, the picture kept."}},
    {"SizePromptLeftAfterTheWidth", "{Up}{Up}{Enter}05{Esc}",
     {"Exit, 6 of 6, wrapped", "Change picture size, 5 of 6",
      "Change picture size, now 30 by 30: type two digits for the width, then two for the height; Esc leaves.", "0",
      "5", "Width 5, now the height", "Size 5 by 30. The picture was cleared; Ctrl+Z brings it back."}},
    {"ReadOutsInTheMenu", "{Enter}BOX{Enter}cws",
     {"Load picture: type its name, up to 8 characters; Enter loads, Esc cancels.", "B", "O", "X",
      "Loaded BOX.PIX: 2 by 2, 3 cells painted: 2 of 4 red, 1 of 1 blue.", "1, 1: 4 red",
      "row 1: 1 of 4 red, 1 of 0 black",
      "2 by 2, 3 cells painted: 2 of 4 red, from 1, 1 to 1, 2; 1 of 1 blue, at 2, 2"}},
    {"EnteringEditPicture", "+{Up}{Up}{Up}{Enter}",
     {"1, blue", "Exit, 6 of 6, wrapped", "Change picture size, 5 of 6", "Edit picture, 4 of 6",
      "Edit picture, 30 by 30. Cursor at 1, 1: 0 black. Colour 1 blue. Painting off."}},
    {"MovesSayTheCellTheyReach", "PPP\r{Right}{Up}{Left}",
     {"Save picture, 2 of 6", "Clear picture, 3 of 6", "Edit picture, 4 of 6",
      "Edit picture, 30 by 30. Cursor at 1, 1: 0 black. Colour 0 black. Painting off.", "2, 1: 0 black",
      "2, 30: 0 black, wrapped", "1, 30: 0 black"}},
    {"SpacePaintsOrFindsTheColourThere", "PPP\r++++  -{Right} ",
     {"Save picture, 2 of 6", "Clear picture, 3 of 6", "Edit picture, 4 of 6",
      "Edit picture, 30 by 30. Cursor at 1, 1: 0 black. Colour 0 black. Painting off.", "1, blue", "2, green",
      "3, cyan", "4, red", "1, 1: now 4 red", "1, 1: already 4 red", "3, cyan", "2, 1: 0 black", "2, 1: now 3 cyan"}},
    {"ContinuousPaintingSaysEachCellAndTheCount", "PPP\r+{F4}{Right}{Right}{F4}{Right}",
     {"Save picture, 2 of 6", "Clear picture, 3 of 6", "Edit picture, 4 of 6",
      "Edit picture, 30 by 30. Cursor at 1, 1: 0 black. Colour 0 black. Painting off.", "1, blue", "Painting on",
      "1, 1: now 1 blue", "2, 1: now 1 blue", "3, 1: now 1 blue", "Painting off, 3 cells changed", "4, 1: 0 black"}},
    {"ReadOutsPaintNothingEvenWhilePainting", "PPP\r+{F4}cws",
     {"Save picture, 2 of 6", "Clear picture, 3 of 6", "Edit picture, 4 of 6",
      "Edit picture, 30 by 30. Cursor at 1, 1: 0 black. Colour 0 black. Painting off.", "1, blue", "Painting on",
      "1, 1: now 1 blue", "1, 1: 1 blue", "row 1: 1 of 1 blue, 29 of 0 black",
      "30 by 30, 1 cell painted: 1 of 1 blue, at 1, 1"}},
    {"UndoInTheEditorTurnsPaintingOff", "PPP\r+{F4}{Right}\x1a",
     {"Save picture, 2 of 6", "Clear picture, 3 of 6", "Edit picture, 4 of 6",
      "Edit picture, 30 by 30. Cursor at 1, 1: 0 black. Colour 0 black. Painting off.", "1, blue", "Painting on",
      "1, 1: now 1 blue", "2, 1: now 1 blue", "Undid paint of 2 cells. Cursor at 2, 1. Painting off."}},
    {"Tools", "PPP\r+l{Right}{Right}lf{Down}r{Down}{Esc}mm",
     {"Save picture, 2 of 6", "Clear picture, 3 of 6", "Edit picture, 4 of 6",
      "Edit picture, 30 by 30. Cursor at 1, 1: 0 black. Colour 0 black. Painting off.", "1, blue",
      "line from 1, 1: move, then the same key again", "2, 1: 0 black", "3, 1: 0 black",
      "line from 1, 1 to 3, 1, 3 cells", "already 1 blue, nothing filled", "3, 2: 0 black",
      "rectangle from 3, 2: move, then the same key again", "3, 3: 0 black", "mark taken away",
      "mirror painting left-right", "mirror painting top-bottom"}},
    {"EscGoesBackToTheMenu", "PPP\r{Esc}",
     {"Save picture, 2 of 6", "Clear picture, 3 of 6", "Edit picture, 4 of 6",
      "Edit picture, 30 by 30. Cursor at 1, 1: 0 black. Colour 0 black. Painting off.",
      "Main menu: Edit picture, 4 of 6"}},
};

// Names the tests after the cases, as in Steps/Narration.SaysEachStep/MenuMoves, so that a failure
// or a filter shows the step rather than an index.
INSTANTIATE_TEST_SUITE_P(Steps, Narration, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& param) { return std::string(param.param.name); });

TEST(Narration, TheStartUpSaysTheModesAndThenTheModeChosen) {
  const RunResult menu = RunPixed({}, "");
  EXPECT_EQ(menu.device->SaidTexts(),
            Texts{"Choose a mode. A: 640 by 350, 16 colours. B: 640 by 400, 256 colours. C: 640 by 480, 256 "
                  "colours. Any other key ends pixed."});
  const RunResult chosen = RunPixed({}, "b");
  // Asserted, not expected, because the next line reads the second sentence and would go past the
  // end of a shorter list.
  ASSERT_EQ(chosen.device->SaidTexts().size(), 2u);
  EXPECT_EQ(chosen.device->SaidTexts()[1], "640 by 400, 256 colours. Load picture, 1 of 6.");
  // A mode given as an argument skips the question, so the sentence with the mode and the menu
  // item is the only one. SaysEachStep skips one sentence for the same reason.
  const RunResult given = RunPixed({"e"}, "");
  EXPECT_EQ(given.device->SaidTexts(), Texts{"640 by 350, 16 colours. Load picture, 1 of 6."});
}

// A load or save says its result at once, before the panel sinks: no pause
// of the sinking animation comes before the sentence.
TEST(Narration, TheResultComesBeforeThePanelSinks) {
  TempDir dir;
  const RunResult run = RunPixed({"v2"}, "{Down}{Enter}CAT{Enter}", dir.path());
  ASSERT_FALSE(run.device->said.empty());
  const auto& result = run.device->said.back();
  EXPECT_EQ(result.sentence.text, "Saved CAT.PIX: 30 by 30, nothing painted.");
  // pausesBefore counts the pauses already made when the sentence was said, so a value below the
  // total means that some came later. The check also guards the unsigned subtraction below, which
  // would wrap to a huge number and pass if pausesBefore were the larger.
  EXPECT_LT(result.pausesBefore, run.device->delays.size());
  // Every pause after it is the sinking panel's.
  EXPECT_GE(run.device->delays.size() - result.pausesBefore, 100u);
}

// The last sentence says why pixed ended and where unsaved changes went.
TEST(Narration, TheEndSaysWhyAndWhereUnsavedChangesWent) {
  // Has to outlive the runs below, since folder() is where the second one is expected to keep the
  // picture.
  const PrivateStateHome state;
  const RunResult exit = RunPixed({"v2"}, "{Up}{Enter}");
  EXPECT_EQ(exit.exitCode, 0);
  EXPECT_EQ(exit.device->SaidTexts().back(), "pixed has ended: Exit was chosen.");

  // The space paints one cell in colour 1 and {Esc} returns to the menu, so an unsaved change
  // exists when the keys run out. breakWhenExhausted makes that moment stop the program, which
  // gives the sentence for a stop rather than the one for Exit.
  const RunResult kept = RunPixed({"v2"}, "PPP\r+ {Esc}", {}, [](HeadlessDevice& d) { d.breakWhenExhausted = true; });
  EXPECT_EQ(kept.exitCode, 130);
  const std::string last = kept.device->SaidTexts().back();
  const std::string start = "pixed has ended: it was stopped, by Ctrl+C, the window closed or a signal. Unsaved "
                            "changes were kept as " + (state.folder() / "unsaved-").string();
  EXPECT_EQ(last.substr(0, start.size()), start);
  // The file name's middle part is left open, so only the two ends are compared. 42 is the length
  // of this ending, from its hyphen to its full stop; it must change with the text, and substr
  // throws if last is shorter than that.
  EXPECT_EQ(last.substr(last.size() - 42), "-untitled.PIX; pixed --recover opens them.");

  // x is none of A, B and C, so pixed ends with code 1. The question was said before that, which
  // is why back() is read.
  const RunResult noMode = RunPixed({}, "x");
  EXPECT_EQ(noMode.exitCode, 1);
  EXPECT_EQ(noMode.device->SaidTexts().back(), "pixed has ended: the key chose no mode.");
}

}  // namespace
