// The pointer: every pointer script gives the screens, the state and the
// files of the key script it stands for, at every wait; and the rules
// under it (what lies under a pixel, the line of a drag).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/pointer_actions.h"
#include "screen/editor_state.h"
#include "screen/pointer_targets.h"
#include "tests/harness.h"

namespace {

// A pointer event on cell (c, r), away from its grid lines, and on menu item k.
std::string At(const char* action, int c, int r) {
  return std::string("{") + action + " " + std::to_string(10 * c + 4) + "," + std::to_string(10 * r + 6) + "}";
}
std::string OnItem(int item) {
  const int y[] = {0, 20, 45, 70, 100, 140, 170};
  return "{press 500," + std::to_string(y[item]) + "}";
}
// The same event, coming while the program pauses.
std::string Paused(std::string token) { return token.insert(token.size() - 1, " paused"); }
std::string Times(int n, const std::string& keys) {
  std::string all;
  for (int i = 0; i < n; ++i) all += keys;
  return all;
}

// One step: pointer events (and keys), and the keys they stand for.
struct Step {
  std::string pointer;
  std::string keys;
};

struct OracleCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<Step> steps;
  int dropped;  // pointer events that came where nothing takes them
};

void PrintTo(const OracleCase& c, std::ostream* os) { *os << c.name; }

// What is compared at each wait: the screen and what the screen does not show.
struct Shot {
  std::vector<uint8_t> pixels;
  int activeColour, colourStep, menuItem, cursorCol, cursorRow;
  bool continuousPaint;
  bool operator==(const Shot&) const = default;
};

// A screen left open by an earlier run in this process is none of this one's.
Shot Take(const HeadlessDevice& device) {
  return Shot{device.screenOpen ? screen.pixels : std::vector<uint8_t>{}, editor.activeColour, editor.colourStep, editor.menuItem,
              editor.cursorCol, editor.cursorRow,   editor.continuousPaint};
}

struct SideRun {
  std::vector<Shot> shots;  // at the start of each step, and at the end
  int dropped = 0;
  int exitCode = -1;
};

// Runs one side of a case in dir, taking a shot when the program first
// waits for an entry of each step (or for a later one, when the wait passed
// over dropped pointer events).
SideRun RunSide(const OracleCase& c, bool pointerSide, const TempDir& dir) {
  SideRun side;
  std::vector<size_t> starts;
  auto run = RunPixed(c.args, "", dir.path(), [&](HeadlessDevice& device) {
    for (const Step& step : c.steps) {
      starts.push_back(device.script.size());
      device.AddKeys(pointerSide ? step.pointer : step.keys);
    }
    starts.push_back(device.script.size());
    device.onWait = [&device, &side, &starts] {
      while (side.shots.size() < starts.size() && starts[side.shots.size()] <= device.nextKey)
        side.shots.push_back(Take(device));
    };
  });
  while (side.shots.size() < starts.size()) side.shots.push_back(Take(*run.device));
  side.dropped = run.device->pointersDropped;
  side.exitCode = run.exitCode;
  return side;
}

class PointerOracle : public testing::TestWithParam<OracleCase> {};

TEST_P(PointerOracle, GivesTheScreensAndFilesOfItsKeys) {
  const OracleCase& c = GetParam();
  TempDir keyDir, pointerDir;
  const SideRun keys = RunSide(c, false, keyDir);
  const SideRun pointer = RunSide(c, true, pointerDir);
  ASSERT_EQ(keys.shots.size(), pointer.shots.size());
  for (size_t i = 0; i < keys.shots.size(); ++i) {
    SCOPED_TRACE(i < c.steps.size() ? "before step " + std::to_string(i) + ", '" + c.steps[i].pointer + "'"
                                    : std::string("at the end"));
    const Shot& k = keys.shots[i];
    const Shot& p = pointer.shots[i];
    EXPECT_EQ(k.activeColour, p.activeColour);
    EXPECT_EQ(k.colourStep, p.colourStep);
    EXPECT_EQ(k.menuItem, p.menuItem);
    EXPECT_EQ(k.cursorCol, p.cursorCol);
    EXPECT_EQ(k.cursorRow, p.cursorRow);
    EXPECT_EQ(k.continuousPaint, p.continuousPaint);
    size_t differing = 0;
    for (size_t n = 0; n < k.pixels.size() && n < p.pixels.size(); ++n) differing += k.pixels[n] != p.pixels[n];
    EXPECT_EQ(differing, 0u);
    EXPECT_EQ(k.pixels.size(), p.pixels.size());
    if (differing != 0 || !(k == p)) break;
  }
  EXPECT_EQ(pointer.exitCode, keys.exitCode);
  EXPECT_EQ(pointer.dropped, c.dropped);
  EXPECT_EQ(keys.dropped, 0);
  for (const auto& entry : std::filesystem::directory_iterator(keyDir.path())) {
    const std::string name = entry.path().filename().string();
    EXPECT_EQ(FileBytes(pointerDir / name), FileBytes(entry.path())) << name;
  }
  for (const auto& entry : std::filesystem::directory_iterator(pointerDir.path()))
    EXPECT_TRUE(std::filesystem::exists(keyDir / entry.path().filename().string())) << entry.path();
}

const std::string kEnterEditor = "PPP\r";  // from item 1 to "Edit picture"

// A slow drag along row r from column 0 to the last one, a few pixels at a
// time: the keys move right and paint only where a new cell begins.
std::vector<Step> SlowDragAlongRow(int r, const std::string& jump) {
  std::vector<Step> steps{{At("press", 0, r), jump + " "}};
  int col = 0;
  for (int x = 7; x < 300; x += 3) {
    const int now = x / 10;
    steps.push_back({"{drag " + std::to_string(x) + "," + std::to_string(10 * r + 5) + "}",
                     now == col ? "" : "M "});
    col = now;
  }
  steps.push_back({"{release 299,155}", ""});
  return steps;
}

// The typed moves from one cell to another that the pointer's jump between
// them stands for, without wrapping: diagonals first.
std::string Jump(Cell from, Cell to) {
  std::string keys;
  while (from != to) {
    const int dc = (to.col > from.col) - (to.col < from.col);
    const int dr = (to.row > from.row) - (to.row < from.row);
    keys += (dr < 0 ? "GHI" : dr == 0 ? "K?M" : "OPQ")[dc + 1];
    from.col = static_cast<int8_t>(from.col + dc);
    from.row = static_cast<int8_t>(from.row + dr);
  }
  return keys;
}

std::vector<Step> Concat(std::vector<std::vector<Step>> parts) {
  std::vector<Step> all;
  for (auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

const OracleCase kOracleCases[] = {
    {"ClicksOnCells",
     {"ega"},
     {{"+++", "+++"},
      // From the main menu: the walk to "Edit picture", Enter, the jump, Space.
      {At("press", 4, 2), kEnterEditor + "QQMM "},
      {At("release", 4, 2), ""},
      // Grid lines belong to the cell right of and below them.
      {"{press 0,0}", "GGKK "},
      {"{press 299,299}", "G "},   // the key side wraps
      {"{press 10,20}", "QQP "},   // (1, 2), the key side wrapping
      {"{press 19,29}", " "},      // the same cell
      {"{press 300,5}", ""},       // right of the picture
      {"{press 5,300}", ""},       // below it
      {"{press -1,5}", ""},
      {"{press 340,10}", ""},      // the preview
      {"{press 500,3}", ""},       // on the panel above the first item
      {"{press 500,196}", ""},     // below the last item's band
      {"{press 374,20}", ""},      // on the panel's frame
      {"{release 5,5}", ""},
      {"{drag 55,55}", ""},        // no drag without a press on a cell
      {"++", "++"},
      {At("press", 7, 7), "QQQQQM "}},
     0},
    {"ClicksWithContinuousPainting",
     {"ega"},
     {{kEnterEditor + "{F4}", kEnterEditor + "{F4}"},
      // Only the cell pressed is painted: the key side turns painting off
      // for the way there and on again, which paints.
      {At("press", 10, 5), ">QQQQQMMMMM>"},
      {"+", "+"},
      {At("press", 1, 1), ">GGGGKKKKK>"},
      {"{release 15,15}", ""},
      {"{Esc}", "{Esc}"}},
     0},
    {"ClicksAfterAnUndoOrARedoWithContinuousPainting",
     {"ega"},
     {{"+" + kEnterEditor + "{F4}{Right}", "+" + kEnterEditor + "{F4}{Right}"},
      // The undo turns painting off: a click is then the way there and a
      // Space, as with painting off.
      {"{Ctrl+Z}", "{Ctrl+Z}"},
      {At("press", 10, 5), "QQQQQMMMM "},
      {At("release", 10, 5), ""},
      {"{F4}{Esc}", "{F4}{Esc}"},
      // A redo in the main menu, with nothing to redo, turns it off too.
      {"{Ctrl+Y}", "{Ctrl+Y}"},
      {At("press", 3, 3), "\rGGKKKKK "},
      {At("release", 3, 3), ""},
      {"{Esc}", "{Esc}"}},
     0},
    {"FastDragAcrossTheWholeGrid",
     {"ega"},
     {{"++++" + kEnterEditor, "++++" + kEnterEditor},
      {"{press 5,5}", " "},
      {"{drag 295,295}", Times(29, "Q ")},
      {"{drag 295,5}", Times(29, "H ")},
      {"{drag 5,5}", Times(29, "K ")},
      // Bresenham's line of cells from (0, 0) to (9, 29).
      {"{drag 95,295}", "P Q P P Q P P P Q P P Q P P Q P P Q P P Q P P P Q P P Q P "},
      {"{release 95,295}", ""},
      {"{Esc}", "{Esc}"}},
     0},
    {"SlowDragAcrossTheWholeGrid",
     {"ega"},
     Concat({{{"+" + kEnterEditor, "+" + kEnterEditor}, {"{F4}", "{F4}"}, {">", ">"}},
             SlowDragAlongRow(15, Times(15, "P")),
             {{"{Esc}", "{Esc}"}}}),
     0},
    {"DragAcrossAWrapEdgeAndBack",
     {"ega"},
     {{"++" + kEnterEditor, "++" + kEnterEditor},
      {At("press", 27, 4), "OOOP "},   // from (0, 0) the keys wrap left
      {At("drag", 29, 4), "M M "},
      {"{drag 305,45}", ""},             // past the right edge: no wrap, nothing
      {"{drag 330,60}", ""},
      {At("drag", 29, 5), "P "},          // comes in here, no line across
      {At("drag", 26, 5), "K K K "},
      {"{drag 265,-3}", ""},             // above the top edge
      {At("drag", 26, 29), "HHHHHH "},    // comes in at the bottom: the keys wrap up
      {"{drag 265,305}", ""},            // below the bottom edge
      {At("drag", 27, 28), "I "},
      {At("release", 27, 28), ""},
      {"{Esc}", "{Esc}"}},
     0},
    {"DragThatLeavesTheGridAndComesBack",
     {"ega"},
     {{"+++" + kEnterEditor, "+++" + kEnterEditor},
      {At("press", 0, 0), " "},
      {At("drag", 5, 0), "M M M M M "},
      {"{drag 55,-20}", ""},
      {"{drag 155,-5}", ""},
      {At("drag", 15, 1), "QMMMMMMMMM "},
      {At("drag", 17, 2), "Q M "},
      // Outside the picture on the screen, then on the side panel: still
      // the drag, which paints nothing there.
      {"{drag 600,100}", ""},
      {At("drag", 17, 2), " "},
      {At("release", 17, 2), ""},
      {At("drag", 20, 2), ""},            // after the release: nothing
      {"{Esc}", "{Esc}"}},
     0},
    {"RightClicks",
     {"ega"},
     {{kEnterEditor + "{F2}+QQQ +", kEnterEditor + "{F2}+QQQ +"},
      // The cursor's own cell, painted in 5 (the colour is 10 now).
      {At("right", 3, 3), "{F1}" + Times(11, "+") + "{F2}"},
      {"++", "++"},  // 10, 15
      // An empty cell.
      {At("right", 15, 5), "{F1}+{F2}"},
      {"{Esc}", "{Esc}"},
      // From the main menu, a painted cell.
      {At("right", 3, 3), "{F1}" + Times(5, "+") + "{F2}"},
      {At("right", 3, 3), ""},
      {"{right 300,5}", ""},  // outside the picture
      {"{right 500,20}", ""}, // on a menu item
      {"+", "+"}},
     0},
    {"MenuClicksFromTheMainMenu",
     {"ega"},
     {{OnItem(3), "PP\r"},          // Clear picture
      {OnItem(1), "HH\r"},          // Load picture: the Load panel rises
      {"{Esc}", "{Esc}"},
      {OnItem(5), "HH\r"},          // Change picture size: two up, not four down
      {"0703", "0703"},
      {OnItem(6), "P\r"}},          // Exit
     0},
    {"MenuClicksFromTheGridEditor",
     {"ega"},
     {{kEnterEditor + "+ M +", kEnterEditor + "+ M +"},
      {OnItem(2), "{Esc}HH\r"},     // Save picture
      {"pic\r", "pic\r"},
      {OnItem(4), "PP\r"},          // back into the editor
      {"{F4}", "{F4}"},
      {"+", "+"},
      {OnItem(4), "{Esc}\r"},       // the Esc paints first; the highlight stays
      {OnItem(3), "{Esc}H\r"},      // Clear picture
      {OnItem(1), "HH\r"},          // Load picture
      {"pic\r", "pic\r"}},
     0},
    {"TheWheel",
     {"v2"},
     {{"{wheelup 500,20}{wheelup 10,10}{wheelup 700,0}", "+++"},
      {"{wheeldown 5,5}", "-"},
      {"{F3}{wheeldown 5,5}", "{F3}-"},
      {kEnterEditor + "{F4}", kEnterEditor + "{F4}"},
      // With continuous painting on, the cell is painted first.
      {"{wheelup 5,5}", "+"},
      {"{wheelup 5,5}", "+"},
      {"Q{wheeldown 5,5}", "Q-"}},
     0},
    {"PressesInPromptsAndAnimations",
     {"ega"},
     {{kEnterEditor + "+ {Esc}", kEnterEditor + "+ {Esc}"},
      // Save picture: the panel rises while these come; none is kept.
      {OnItem(2) + Paused(At("press", 5, 5)) + Paused(At("right", 0, 0)) + "{wheelup 5,5 paused}",
       "{Up}{Up}{Enter}"},
      // In the name's prompt, and while the panel sinks.
      {"pi" + At("press", 5, 5) + OnItem(1) + "{wheelup 5,5}" + "c\r" + Paused(At("press", 5, 5)), "pic\r"},
      // A file error in the panel: the pointer does not dismiss it.
      {OnItem(1), "{Up}{Enter}"},
      {"nofile\r", "nofile\r"},
      {At("press", 2, 2) + At("right", 0, 0) + "x", "x"},
      // The size dialog's prompt.
      {OnItem(5), "{Up}{Up}{Enter}"},
      {"0" + At("press", 1, 1) + "7{wheelup 5,5}0" + At("press", 1, 1) + "3", "0703"},
      {At("press", 1, 1), "H\rQ "}},
     // Three come in the first pause of the Save panel, one in its last,
     // and the rest where keys are awaited, but none is acted on.
     3 + 4 + 2 + 3},
    // Ctrl+S stands for the keys of saving again, by the picture's name
    // when it has one the prompt can type.
    {"SaveAgainByTheFilesName",
     {"ega"},
     {{kEnterEditor + "+ {Esc}", kEnterEditor + "+ {Esc}"},
      {"\x13", "HH\r"},                // untitled: the walk and Enter only
      {"cat\r", "cat\r"},
      {"PP\r+M {F4}", "PP\r+M {F4}"},
      {"\x13", "{Esc}HH\rcat\r"},      // the Esc paints first
      {"+", "+"},
      {"\x13", "\rcat\r"},             // from the main menu, on "Save picture"
      {"\x13", "\rcat\r"}},
     0},
    {"SaveAgainByAnEightLetterName",
     {"v2"},
     {{"P\rABCDEFGH", "P\rABCDEFGH"},  // the eighth letter saves
      {"PP\r++ {Esc}", "PP\r++ {Esc}"},
      {"\x13", "{Esc}HH\rABCDEFGH"},    // no Enter after eight letters
      {"\x13", "\rABCDEFGH"}},
     0},
    {"ToolButtonsStandForTheirKeys",
     {"ega"},
     {{"+" + kEnterEditor, "+" + kEnterEditor},
      // Line, Rectangle and Box: the press is the jump and the key, the
      // release the jump and the key again; a drag between does nothing.
      {"{tool line}", ""},
      {At("press", 3, 2), Jump({0, 0}, {3, 2}) + "l"},
      {At("drag", 5, 5), ""},
      {At("release", 8, 4), Jump({3, 2}, {8, 4}) + "l"},
      {"{tool rectangle}+", "+"},
      {At("press", 10, 10), Jump({8, 4}, {10, 10}) + "r"},
      {At("release", 12, 15), Jump({10, 10}, {12, 15}) + "r"},
      {"{tool box}+", "+"},
      {At("press", 20, 1), Jump({12, 15}, {20, 1}) + "b"},
      {At("release", 25, 3), Jump({20, 1}, {25, 3}) + "b"},
      // Fill: the press is the jump and f; the release nothing.
      {"{tool fill}+", "+"},
      {At("press", 0, 29), Jump({25, 3}, {0, 29}) + "f"},
      {At("release", 0, 29), ""},
      {"+" + At("press", 9, 3), "+" + Jump({0, 29}, {9, 3}) + "f"},
      // The right press takes the colour whatever the tool.
      {At("right", 3, 2), Times(12, "+")},
      // Pen: as ever.
      {"{tool pen}" + At("press", 1, 1), Jump({9, 3}, {1, 1}) + " "},
      {At("drag", 4, 1) + At("release", 4, 1), "M M M "},
      {"{Esc}", "{Esc}"}},
     0},
    {"AReleaseOutsideThePictureLeavesTheMark",
     {"ega"},
     {{"++" + kEnterEditor, "++" + kEnterEditor},
      {"{tool box}", ""},
      {At("press", 2, 2), Jump({0, 0}, {2, 2}) + "b"},
      {"{release 305,40}", ""},
      // The next press finishes it; its release does nothing more.
      {At("press", 6, 5), Jump({2, 2}, {6, 5}) + "b"},
      {At("release", 9, 9), ""},
      {"{tool line}" + At("press", 20, 20) + "{release 500,150}", Jump({6, 5}, {20, 20}) + "l"},
      {"{Esc}", "{Esc}"},
      {"{tool pen}", ""}},
     0},
    {"APressFinishesAMarkSetByItsKey",
     {"ega"},
     {{"+" + kEnterEditor + "l", "+" + kEnterEditor + "l"},
      {At("press", 7, 9), Jump({0, 0}, {7, 9}) + "l"},
      {At("drag", 9, 9) + At("release", 9, 9), ""},
      {"+r", "+r"},
      {At("press", 3, 4), Jump({7, 9}, {3, 4}) + "r"},
      {At("release", 3, 4), ""},
      {"+b{Right}", "+b{Right}"},
      {At("press", 10, 12), Jump({4, 4}, {10, 12}) + "b"},
      {At("release", 10, 12), ""},
      // A menu click takes the mark away first, then leaves.
      {"l", "l"},
      {OnItem(3), "{Esc}{Esc}H\r"}},
     0},
    {"MirrorPaintingWithThePointer",
     {"v2"},
     {{"{F2}++" + kEnterEditor, "{F2}++" + kEnterEditor},
      {"{tool mirror}", "m"},
      {At("press", 2, 2), Jump({0, 0}, {2, 2}) + " "},
      {At("drag", 5, 2) + At("release", 5, 2), "M M M "},
      {"m+" + At("press", 14, 20), "m+" + Jump({5, 2}, {14, 20}) + " "},
      {At("drag", 15, 22) + At("release", 15, 22), "Q P "},
      {"{tool mirror}{tool line}", "m"},
      {At("press", 28, 0), Jump({15, 22}, {28, 0}) + "l"},
      {At("release", 20, 7), Jump({28, 0}, {20, 7}) + "l"},
      {"{Esc}", "{Esc}"}},
     0},
    // A click on a swatch of the page's palette stands for F1, the shorter
    // way round the palette with + or -, then the key of the step that was
    // in force; in a prompt, on an error and in the start-up menu it is
    // nothing.
    {"PaletteClicks",
     {"ega"},
     {{"{colour 4}", "{F1}++++"},
      {"{F2}{colour 14}", "{F2}{F1}------{F2}"},
      {"{colour 14}", ""},                          // active already
      {"+", "+"},                                   // past 15 by the step of 5: 0
      {kEnterEditor + "{F4}", kEnterEditor + "{F4}"},
      // With continuous painting on, each of the keys paints, as typed.
      {"{colour 2}", "{F1}++{F2}"},
      {"{F3}M{colour 9}", "{F3}M{F1}+++++++{F3}"},
      {"{F4}{Esc}{Up}{Up}{Enter}", "{F4}{Esc}{Up}{Up}{Enter}"},
      {"{colour 5}ab{colour 6}{Esc}", "ab{Esc}"},  // the name prompt
      {"{Up}{Enter}nothere{Enter}", "{Up}{Enter}nothere{Enter}"},
      {"{colour 5}x", "x"},                         // the file error
      {"{colour 0}", "{F1}+++++++{F3}"},
      {"{colour 15}", "{F1}-{F3}"}},
     0},
    {"PaletteClicksInTheLargePalette",
     {"v2"},
     {{"{colour 200}", "{F1}" + Times(56, "-")},
      {"{F3}{colour 17}", "{F3}{F1}" + Times(73, "+") + "{F3}"},
      {"{F1}" + kEnterEditor + "{colour 128}", "{F1}" + kEnterEditor + "{F1}" + Times(111, "+")},
      {"{colour 129}{colour 127}", "{F1}+{F1}--"}},
     0},
    {"PaletteClicksInTheStartUpMenuAreNotKeys",
     {},
     {{"{colour 3}b", "b"}, {"{colour 3}", "{F1}+++"}},
     0},
    // A picture chosen in the page's gallery stands for the keys that load
    // it by name, from the main menu or from "Edit picture"; in a prompt,
    // on an error, and for a name the prompt cannot type it is nothing.
    {"GalleryChoices",
     {"ega"},
     {{"+++{Down}{Down}{Down}{Enter} {Right} {Esc}{Up}{Up}{Enter}PIC{Enter}{Down}{Enter}",
       "+++{Down}{Down}{Down}{Enter} {Right} {Esc}{Up}{Up}{Enter}PIC{Enter}{Down}{Enter}"},
      {"{open PIC}", "{Up}{Up}{Enter}PIC{Enter}"},
      {"{open LONGNAME9}{open }", ""},
      {kEnterEditor + "{Down} {open PIC}", kEnterEditor + "{Down} {Esc}{Up}{Up}{Up}{Enter}PIC{Enter}"},
      {"{Down}{Enter}{open PIC}ab{Esc}", "{Down}{Enter}ab{Esc}"},
      {"{open NONE}{open PIC}x", "{Up}{Enter}NONE{Enter}x"}},
     0},
    {"ThePressesOfTheStartUpMenuAreNotKeys",
     {},
     {{"{press 5,5}{right 5,5}b", "b"}, {At("press", 1, 1), kEnterEditor + "Q "}},
     2},
};

INSTANTIATE_TEST_SUITE_P(Cases, PointerOracle, testing::ValuesIn(kOracleCases),
                         [](const testing::TestParamInfo<OracleCase>& param) { return param.param.name; });

// A right press with continuous painting on paints nothing and moves
// nothing: only the swatch changes.
TEST(PointerRightPress, PaintsNothingWithContinuousPaintingOn) {
  const std::string keys = kEnterEditor + "++ M{F4}+";
  RunPixed({"ega"}, keys);
  const std::vector<uint8_t> before = ScreenCopy();
  auto run = RunPixed({"ega"}, keys + At("right", 1, 0) + At("right", 9, 9));
  EXPECT_TRUE(run.exhausted);
  EXPECT_EQ(editor.activeColour, 0);  // cell (9, 9) is empty
  EXPECT_EQ(editor.colourStep, 1);
  EXPECT_EQ(editor.cursorCol, 1);
  EXPECT_EQ(editor.cursorRow, 0);
  // Everything but the swatch is as it was.
  int changed = 0;
  for (int y = 0; y < screen.height; ++y)
    for (int x = 0; x < screen.width; ++x) {
      const bool swatch = x >= 315 && x <= 365 && y >= 65 && y <= 100;
      if (!swatch && Px(x, y) != before[static_cast<size_t>(y) * screen.width + x]) ++changed;
    }
  EXPECT_EQ(changed, 0);
}

// A loaded picture may hold colours the 16-colour mode shows by their low
// 4 bits: the right press takes the colour shown.
TEST(PointerRightPress, TakesTheColourAsTheModeShowsIt) {
  TempDir dir;
  WriteFileBytes(dir / "START.PIX", "2\r\n1\r\n200\r\n77\r\n");
  for (const auto& [mode, first, second] : {std::tuple{"ega", 8, 13}, std::tuple{"v2", 200, 77}}) {
    auto run = RunPixed({mode, "START.PIX"}, At("right", 0, 0), dir.path());
    EXPECT_EQ(editor.activeColour, first) << mode;
    run = RunPixed({mode, "START.PIX"}, kEnterEditor + "M" + At("right", 1, 0), dir.path());
    EXPECT_EQ(editor.activeColour, second) << mode;
  }
}

// Cells and menu items under a pixel, at their edges.
TEST(PointerTargets, CellsAndMenuItemsEndWhereTheyShould) {
  Session session;
  editor.pictureWidth = 7;
  editor.pictureHeight = 3;
  struct CellCase {
    int x, y;
    std::optional<Cell> cell;
  };
  const CellCase cells[] = {
      {0, 0, Cell{0, 0}},   {9, 9, Cell{0, 0}},  {10, 9, Cell{1, 0}},  {10, 10, Cell{1, 1}},
      {69, 29, Cell{6, 2}}, {70, 29, {}},        {69, 30, {}},         {-1, 0, {}},
      {0, -1, {}},          {-9, 5, {}},         {45, 25, Cell{4, 2}},
  };
  for (const CellCase& c : cells) EXPECT_EQ(CellAt(c.x, c.y), c.cell) << c.x << "," << c.y;
  // A picture file's size beyond the grid: the cursor's reach counts.
  editor.pictureWidth = 40;
  editor.pictureHeight = 0;
  EXPECT_EQ(CellAt(299, 9), (Cell{29, 0}));
  EXPECT_EQ(CellAt(300, 9), std::nullopt);
  EXPECT_EQ(CellAt(5, 10), std::nullopt);

  struct ItemCase {
    int x, y, item;
  };
  const ItemCase items[] = {
      {500, 8, 0},   {500, 9, 1},   {500, 33, 1},  {500, 34, 2},  {500, 58, 2},  {500, 59, 3},
      {500, 93, 3},  {500, 94, 4},  {500, 128, 4}, {500, 129, 5}, {500, 153, 5}, {500, 154, 6},
      {500, 194, 6}, {500, 195, 0}, {375, 20, 0},  {376, 20, 1},  {621, 20, 1},  {622, 20, 0},
      {380, -1, 0},
  };
  for (const ItemCase& c : items) EXPECT_EQ(MenuItemAt(c.x, c.y), c.item) << c.x << "," << c.y;
}

TEST(CellLine, IsEightConnectedWithEachCellOnce) {
  struct LineCase {
    Cell from, to;
    std::vector<Cell> cells;
  };
  const LineCase lines[] = {
      {{0, 0}, {2, 1}, {{0, 0}, {1, 1}, {2, 1}}},
      {{3, 3}, {3, 3}, {{3, 3}}},
      {{2, 1}, {0, 0}, {{2, 1}, {1, 0}, {0, 0}}},
      {{0, 0}, {0, 3}, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
      {{5, 0}, {0, 5}, {{5, 0}, {4, 1}, {3, 2}, {2, 3}, {1, 4}, {0, 5}}},
      {{0, 0}, {1, 4}, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {1, 4}}},
  };
  for (const LineCase& c : lines) {
    const std::vector<Cell> cells = CellLine(c.from, c.to);
    EXPECT_EQ(cells, c.cells);
  }
  // No gap and no repeat on a long, shallow line.
  const std::vector<Cell> cells = CellLine({0, 29}, {29, 3});
  ASSERT_EQ(cells.size(), 30u);
  for (size_t i = 1; i < cells.size(); ++i) {
    EXPECT_EQ(cells[i].col - cells[i - 1].col, 1);
    EXPECT_LE(std::abs(cells[i].row - cells[i - 1].row), 1);
  }
}

}  // namespace
