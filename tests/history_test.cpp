// Undo and redo: every kind of step taken back and done again, the screens
// compared at the key waits, the history's ends and its bound, and the
// title that tells unsaved changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "commands/history.h"
#include "commands/picture_origin.h"
#include "graphics/storage.h"
#include "screen/editor_state.h"
#include "screen/layout.h"
#include "tests/editor_checks.h"
#include "tests/harness.h"

namespace {

// The screen, the cursor and the title at one key wait: waits[i] is the
// wait for press i, the last the one that found the script at its end.
struct Wait {
  std::vector<uint8_t> pixels;
  int col;
  int row;
  std::string title;
};

struct Recorded {
  std::vector<Wait> waits;
  RunResult result;
};

// A 5 x 4 picture with a few colours, in the working directory as CAT.PIX.
const char kCat[] = "5\r\n4\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n14\r\n15\r\n1\r\n2\r\n3\r\n4\r\n5\r\n";

Recorded RunRecorded(const std::string& keys, const std::vector<std::string>& args = {"ega"}) {
  Recorded recorded;
  TempDir dir;
  WriteFileBytes(dir / "CAT.PIX", kCat);
  recorded.result = RunPixed(args, keys, dir.path(), [&](HeadlessDevice& device) {
    device.onKey = [&recorded, &device] {
      recorded.waits.push_back({screen.pixels, editor.cursorCol, editor.cursorRow, device.title});
    };
  });
  // The wait that found the script at its end.
  if (recorded.result.exhausted)
    recorded.waits.push_back({screen.pixels, editor.cursorCol, editor.cursorRow, recorded.result.device->title});
  return recorded;
}

size_t Presses(const std::string& keys) { return ParseKeyScript(keys).size(); }

// Where two waits' screens differ, leaving out what shows the state of now:
// the swatch, the cursor frame at either wait's cursor and, when asked, the
// menu's highlight. Empty when they are equal.
std::string Difference(const Wait& a, const Wait& b, bool menuMayDiffer) {
  auto masked = [&](int x, int y) {
    if (x >= kSwatchLeft && x <= kSwatchRight && y >= kSwatchTop && y <= kSwatchBottom) return true;
    for (const Wait* w : {&a, &b}) {
      const ScreenPoint corner = CellSamplePoint(w->col, w->row);
      if (x >= corner.x && x <= corner.x + 6 && y >= corner.y && y <= corner.y + 6) return true;
    }
    return menuMayDiffer && x >= 380 && x <= 617 && y <= 191;
  };
  for (int y = 0; y < screen.height; ++y)
    for (int x = 0; x < screen.width; ++x) {
      const size_t i = static_cast<size_t>(y) * screen.width + x;
      if (a.pixels[i] != b.pixels[i] && !masked(x, y))
        return "pixel " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(a.pixels[i]) +
               " against " + std::to_string(b.pixels[i]);
    }
  return "";
}

const std::string kEdit = "{Down}{Down}{Down}\r";  // from item 1 into the grid editor

struct StepCase {
  const char* name;
  std::string prefix;   // to where the step begins
  std::string step;     // the step
  std::string between;  // keys after the step that change no picture
  std::string undo;     // undoes exactly the step
  std::string redo;
  bool menuMayDiffer;  // undone and done again on another menu item
};

void PrintTo(const StepCase& c, std::ostream* os) { *os << c.name; }

class EveryStep : public testing::TestWithParam<StepCase> {};

TEST_P(EveryStep, UndoRestoresTheScreenBeforeAndRedoTheScreenAfter) {
  const StepCase& c = GetParam();
  const Recorded run = RunRecorded(c.prefix + c.step + c.between + c.undo + c.redo);
  ASSERT_TRUE(run.result.exhausted);
  const size_t before = Presses(c.prefix);
  const size_t after = before + Presses(c.step);
  const size_t undone = after + Presses(c.between) + Presses(c.undo);
  const size_t redone = undone + Presses(c.redo);
  ASSERT_EQ(run.waits.size(), redone + 1);
  EXPECT_NE(Difference(run.waits[before], run.waits[after], c.menuMayDiffer), "") << "the step changed nothing";
  EXPECT_EQ(Difference(run.waits[before], run.waits[undone], c.menuMayDiffer), "") << "after the undo";
  EXPECT_EQ(Difference(run.waits[after], run.waits[redone], c.menuMayDiffer), "") << "after the redo";
  // Back at the screen of before, the title is that of before, too.
  EXPECT_EQ(run.waits[undone].title, run.waits[before].title);
  EXPECT_EQ(run.waits[redone].title, run.waits[after].title);
}

INSTANTIATE_TEST_SUITE_P(
    Undo, EveryStep,
    testing::Values(
        StepCase{"Space", kEdit + "++{Right}", " ", "", "{Ctrl+Z}", "{Ctrl+Y}", false},
        StepCase{"Space over a painted cell, undone in the menu", kEdit + "+ +", " ", "{Esc}", "{Ctrl+Z}",
                 "{Ctrl+Shift+Z}", false},
        StepCase{"Run: F4, Right, Space, Right", kEdit + "+", "{F4}{Right} {Right}", "", "{Ctrl+Z}",
                 "{Ctrl+Shift+Z}", false},
        StepCase{"Run with colour keys", kEdit + "+", "{F4}{Down}+{Down}-{Right}", "", "{Ctrl+Z}", "{Ctrl+Y}",
                 false},
        StepCase{"Run ended by F4", kEdit + "++", "{F4}{Right}{Right}{F4}", "{Left}", "{Ctrl+Z}", "{Ctrl+Y}",
                 false},
        StepCase{"Run ended by Esc, undone in the menu", kEdit + "+", "{F4}{Right}{PgDn}{Esc}", "",
                 "{Ctrl+Z}", "{Ctrl+Shift+Z}", false},
        StepCase{"Clear", kEdit + "+ {Right} {Esc}{Up}", "\r", "", "{Ctrl+Z}", "{Ctrl+Y}", false},
        StepCase{"Clear, undone in the editor with painting on", kEdit + "+ {Right} {Esc}{Up}", "\r",
                 "{Down}\r{F4}{Ctrl+Z}", "{Ctrl+Z}", "{Ctrl+Shift+Z}", true},
        StepCase{"Load", kEdit + "+ {Esc}{Up}{Up}{Up}", "\rCAT\r", "", "{Ctrl+Z}", "{Ctrl+Y}", false},
        StepCase{"Load, undone in the editor", kEdit + "+ {Esc}{Up}{Up}{Up}", "\rCAT\r", kEdit, "{Ctrl+Z}",
                 "{Ctrl+Shift+Z}", true},
        StepCase{"Size change", kEdit + "+ {Right} {Esc}{Down}", "\r1010", "", "{Ctrl+Z}", "{Ctrl+Y}", false},
        StepCase{"Size dialog left with Esc after the width", kEdit + "+ {Esc}{Down}", "\r12{Esc}", "",
                 "{Ctrl+Z}", "{Ctrl+Shift+Z}", false},
        StepCase{"Size change, undone in the editor with painting on", kEdit + "+ {Right} {Esc}{Down}",
                 "\r0705", "{Up}\r{F4}{Ctrl+Z}", "{Ctrl+Z}", "{Ctrl+Y}", true},
        StepCase{"Pointer click", kEdit + "++", "{press 54,56}{release 54,56}", "", "{Ctrl+Z}", "{Ctrl+Y}",
                 false},
        StepCase{"Pointer drag from press to release", kEdit + "++", "{press 14,16}{drag 74,16}{drag 74,56}{release 74,56}",
                 "", "{Ctrl+Z}", "{Ctrl+Shift+Z}", false},
        StepCase{"Pointer click from the main menu", "++", "{press 54,56}{release 54,56}", "", "{Ctrl+Z}",
                 "{Ctrl+Y}", true},
        // The click ends the run before it: only the click is undone.
        StepCase{"Pointer click after a run", kEdit + "+{F4}{Right}", "{press 54,56}{release 54,56}", "",
                 "{Ctrl+Z}", "{Ctrl+Y}", false},
        StepCase{"Two steps undone and done again", kEdit + "+ {Right}", " {Right}++ ", "",
                 "{Ctrl+Z}{Ctrl+Z}", "{Ctrl+Y}{Ctrl+Shift+Z}", false}));

TEST(Undo, ASizeChangeDoneAgainPutsTheCursorOnTheFirstCell) {
  // Undone, the size change leaves a 30 x 30 picture; the cursor goes to
  // (20, 20) and the redo from the editor makes the picture 10 x 10.
  const Recorded run = RunRecorded(kEdit + "+ {Esc}{Down}\r1010{Ctrl+Z}{Up}\r"
                           "{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}"
                           "{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{PgDn}{Ctrl+Y}");
  ASSERT_TRUE(run.result.exhausted);
  EXPECT_EQ(editor.pictureWidth, 10);
  EXPECT_EQ(editor.pictureHeight, 10);
  EXPECT_EQ(editor.cursorCol, 0);
  EXPECT_EQ(editor.cursorRow, 0);
  EXPECT_EQ(CheckCells(10, 10), (std::vector<std::pair<int, int>>{{0, 0}}));
}

TEST(Undo, NothingToUndoOrRedoChangesNothing) {
  // In the menu at start, in the editor, and a redo after a new step.
  const Recorded run = RunRecorded("{Ctrl+Z}{Ctrl+Y}" + kEdit + "{Ctrl+Z}{Ctrl+Shift+Z}+ {Right}{Ctrl+Z} {Ctrl+Y}");
  ASSERT_TRUE(run.result.exhausted);
  const std::vector<size_t> unchanged = {1, 2, 7, 8, 14};
  for (size_t i : unchanged) {
    EXPECT_EQ(run.waits[i].pixels, run.waits[i - 1].pixels) << "after press " << i;
    EXPECT_EQ(run.waits[i].title, run.waits[i - 1].title) << "after press " << i;
  }
  EXPECT_EQ(UndoableSteps(), 1u);
  EXPECT_EQ(RedoableSteps(), 0u);
}

TEST(Undo, KeepsTheNewestThousandSteps) {
  // 1,001 steps on one cell, each in the next colour; 1,001 undos take back
  // the newest 1,000 and leave the first.
  std::string keys = kEdit + "+";
  for (int i = 0; i <= 1000; ++i) keys += " +";
  for (int i = 0; i <= 1000; ++i) keys += "{Ctrl+Z}";
  const Recorded run = RunRecorded(keys);
  ASSERT_TRUE(run.result.exhausted);
  EXPECT_EQ(UndoableSteps(), 0u);
  EXPECT_EQ(RedoableSteps(), kHistorySteps);
  EXPECT_EQ(CellColour(0, 0), 1);
}

// With continuous painting on every key paints: an undo or a redo, in the
// grid editor or in the main menu, turns it off, so that the keys after it
// leave what it put back; the next F4 turns it on again.
struct PaintingOffCase {
  const char* name;
  std::string keys;
  std::vector<std::pair<int, int>> inColourOne;  // every other cell is empty
  bool paintingAfter;
};
void PrintTo(const PaintingOffCase& c, std::ostream* os) { *os << c.name; }

class PaintingOff : public testing::TestWithParam<PaintingOffCase> {};

TEST_P(PaintingOff, AfterAnUndoOrARedoTheNextKeysPaintNothing) {
  const PaintingOffCase& c = GetParam();
  const Recorded run = RunRecorded(c.keys);
  ASSERT_TRUE(run.result.exhausted);
  for (int r = 0; r < kMaxSide; ++r)
    for (int col = 0; col < kMaxSide; ++col) {
      const bool one = std::find(c.inColourOne.begin(), c.inColourOne.end(), std::make_pair(col, r)) !=
                       c.inColourOne.end();
      EXPECT_EQ(CellColour(col, r), one ? 1 : 0) << "cell " << col << "," << r;
    }
  EXPECT_EQ(editor.continuousPaint, c.paintingAfter);
}

// For a redo with painting on, a Space is undone first and painting turned
// on in colour 0, which paints the empty cell alike and so keeps the step to
// redo.
const std::string kSpaceUndoneThenPaintingInZero = kEdit + "+ {Ctrl+Z}-{F4}";

INSTANTIATE_TEST_SUITE_P(
    Undo, PaintingOff,
    testing::Values(
        // The run of (0, 0) and (1, 0) undone; the move and the Esc after it paint nothing.
        PaintingOffCase{"UndoInTheEditor", kEdit + "+{F4}{Right}{Ctrl+Z}{Right}{Esc}", {}, false},
        // After the redo neither + (which would paint in 0) nor the move paints.
        PaintingOffCase{"RedoInTheEditor", kSpaceUndoneThenPaintingInZero + "{Ctrl+Y}+{Right}{Esc}", {{0, 0}}, false},
        // Painting stays on in the menu; the undo there turns it off.
        PaintingOffCase{"UndoInTheMainMenu", kEdit + "+{F4}{Right}{Esc}{Ctrl+Z}\r{Right}{Esc}", {}, false},
        PaintingOffCase{"RedoInTheMainMenu", kSpaceUndoneThenPaintingInZero + "{Esc}{Ctrl+Shift+Z}\r+{Right}{Esc}",
                        {{0, 0}}, false},
        // With nothing to undo, the same.
        PaintingOffCase{"UndoOfNothing", kEdit + "{F4}+{Ctrl+Z}{Esc}", {}, false},
        PaintingOffCase{"TheNextF4TurnsItOnAgain", kEdit + "+{F4}{Ctrl+Z}{Right}{F4}{Down}{Esc}",
                        {{1, 0}, {1, 1}}, true}),
    [](const testing::TestParamInfo<PaintingOffCase>& p) { return std::string(p.param.name); });

TEST(Title, TellsTheFileAndWhetherThePictureDiffersFromIt) {
  const Recorded run = RunRecorded("{Ctrl+Z}" + kEdit + "+ {Ctrl+Z}{Ctrl+Y}{Esc}{Up}{Up}{Up}\rCAT\r" + kEdit +
                           "+ {Ctrl+Z}{Esc}{Ctrl+Z}{Ctrl+Y}{Up}{Up}\rDOG\r{Down}{Down}{Down}\r0505");
  ASSERT_TRUE(run.result.exhausted);
  std::vector<std::string> titles;
  for (const Wait& w : run.waits)
    if (titles.empty() || titles.back() != w.title) titles.push_back(w.title);
  EXPECT_EQ(titles, (std::vector<std::string>{"pixed - untitled", "pixed - *untitled", "pixed - untitled",
                                              "pixed - *untitled", "pixed - CAT.PIX", "pixed - *CAT.PIX",
                                              "pixed - CAT.PIX", "pixed - *untitled", "pixed - CAT.PIX",
                                              "pixed - DOG.PIX", "pixed - *DOG.PIX"}));
}

// Another tab of the page replaces or deletes the file the picture belongs
// to: the title shows the picture as unsaved until it is saved (or loaded)
// again; a change to another file leaves it as it is.
TEST(Title, AFileChangedElsewhereMarksItsPictureUnsaved) {
  TempDir dir;
  WriteFileBytes(dir / "CAT.PIX", kCat);
  std::vector<std::string> titles;
  std::vector<bool> unsaved;
  size_t wait = 0;
  const RunResult result = RunPixed({"ega"}, "\rCAT\r{Down}{Up}{Down}\rCAT\r", dir.path(), [&](HeadlessDevice& device) {
    device.onKey = [&] {
      if (wait == 5) StoredFileChanged("DOG.PIX");
      if (wait == 6) StoredFileChanged("CAT.PIX");
      ++wait;
      titles.push_back(device.title);
      unsaved.push_back(PictureUnsaved());
    };
  });
  ASSERT_TRUE(result.exhausted);
  ASSERT_EQ(titles.size(), 13u);
  EXPECT_EQ(titles[5], "pixed - CAT.PIX");
  EXPECT_FALSE(unsaved[5]);
  EXPECT_EQ(titles[6], "pixed - *CAT.PIX");
  EXPECT_EQ(titles[7], "pixed - *CAT.PIX");
  EXPECT_TRUE(unsaved[7]);
  EXPECT_EQ(result.device->title, "pixed - CAT.PIX");
  EXPECT_FALSE(PictureUnsaved());
}

TEST(Title, AnEmptyPictureOfAnotherSizeIsUnsaved) {
  const Recorded run = RunRecorded("{Down}{Down}{Down}{Down}\r1010");
  EXPECT_EQ(run.result.device->title, "pixed - *untitled");
}

TEST(Title, ThePictureOpenedAtStartUpIsWhereTheHistoryBegins) {
  TempDir dir;
  WriteFileBytes(dir / "cat.pix", kCat);
  const Recorded run = RunRecorded("{Ctrl+Z}", {"ega", (dir / "cat.pix").string()});
  ASSERT_EQ(run.waits.size(), 2u);
  EXPECT_EQ(run.waits[1].pixels, run.waits[0].pixels);
  EXPECT_EQ(run.result.device->title, "pixed - cat.pix");
  EXPECT_EQ(CellColour(4, 3), 5);
}

}  // namespace
