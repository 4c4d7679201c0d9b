// The picture size dialog: the rising and sinking panel, the two-digit
// prompts, the clamp, and the redraw that follows a stored side.
#include <gtest/gtest.h>

#include "commands/size_dialog.h"
#include "graphics/console.h"
#include "graphics/framebuffer.h"
#include "screen/editor_screen.h"
#include "screen/editor_state.h"
#include "tests/editor_checks.h"
#include "tests/harness.h"

namespace {

const char kWidthPrompt[] = "Choose the length of the horizontal side:";
const char kHeightPrompt[] = "Choose the length of the vertical   side:";

// A 20 x 9 picture with a few painted cells and the cursor on (3, 4), as
// the grid editor leaves them; nothing waits to be shown.
void PaintedPicture() {
  editor.pictureWidth = 20;
  editor.pictureHeight = 9;
  RedrawEditorScreen();
  SetFillStyle(SolidFill, 12);
  for (int c : {0, 3, 19}) {
    const ScreenBox cell = CellInterior(c, 4);
    Bar(cell.left, cell.top, cell.right, cell.bottom);
    const ScreenPoint preview = PreviewPixel(c, 4);
    PutPixel(preview.x, preview.y, 12);
  }
  editor.cursorCol = editor.lastCol = 3;
  editor.cursorRow = editor.lastRow = 4;
  PresentScreen();
}

std::vector<unsigned> Pauses(bool secondPrompt) {
  std::vector<unsigned> pauses(301, 1);
  pauses.push_back(30);
  if (secondPrompt) pauses.push_back(30);
  pauses.insert(pauses.end(), 301, 3);
  return pauses;
}

struct SideCase {
  std::string keys;
  int width, height;
  bool secondPrompt;
  bool redrawn;  // a side was stored, as the dialog returns
};
void PrintTo(const SideCase& c, std::ostream* os) { *os << "keys " << testing::PrintToString(c.keys); }

class SideEntry : public testing::TestWithParam<SideCase> {};

TEST_P(SideEntry, StoresClampedSidesAndRedrawsOnlyAfterOne) {
  const SideCase& c = GetParam();
  Session session;
  PaintedPicture();
  const std::vector<uint8_t> before = ScreenCopy();
  bool stored = !c.redrawn;
  EXPECT_TRUE(session.Run(c.keys, [&] { stored = RunSizeDialog(); }));
  EXPECT_EQ(editor.pictureWidth, c.width);
  EXPECT_EQ(editor.pictureHeight, c.height);
  EXPECT_EQ(stored, c.redrawn);
  EXPECT_EQ(session.device.delays, Pauses(c.secondPrompt));
  if (c.redrawn) {
    EXPECT_EQ(editor.cursorCol, 0);
    EXPECT_EQ(editor.cursorRow, 0);
    const std::vector<uint8_t> shown = ScreenCopy();
    RedrawEditorScreen();
    EXPECT_EQ(shown, ScreenCopy()) << "not the full redraw at the new size";
  } else {
    // Declined before any side was stored: picture, size and cursor stay.
    EXPECT_EQ(ScreenCopy(), before);
    EXPECT_EQ(editor.cursorCol, 3);
    EXPECT_EQ(editor.cursorRow, 4);
    EXPECT_EQ(editor.lastCol, 3);
    EXPECT_EQ(editor.lastRow, 4);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, SideEntry,
    testing::Values(SideCase{"0012", 1, 12, true, true}, SideCase{"0530", 5, 30, true, true},
                    SideCase{"3199", 30, 30, true, true}, SideCase{"9931", 30, 30, true, true},
                    // The same size again still redraws, and so empties the picture.
                    SideCase{"2009", 20, 9, true, true},
                    // Everything but digits and Esc is ignored.
                    SideCase{"a0{Enter}x 5{Up}0{BS}7", 5, 7, true, true},
                    // Alt+B gives 0 and then "0", which counts as a digit.
                    SideCase{"{Alt+B}7{Alt+B}{Alt+B}", 7, 1, true, true},
                    SideCase{"{Esc}", 20, 9, false, false}, SideCase{"5{Esc}", 20, 9, false, false},
                    SideCase{"0{Esc}", 20, 9, false, false},
                    SideCase{"12{Esc}", 12, 9, true, true}, SideCase{"123{Esc}", 12, 9, true, true}));

// The panel at rest under the side panel, with its texts inside.
void ExpectPanelAtRest(const std::vector<uint8_t>& before, const std::vector<Points>& inks,
                       const std::vector<int>& colours) {
  const int bottom = screen.height - 1;
  const int frames[][5] = {{312, 207, 590, 248, 2}, {313, 208, 589, 247, 3}, {314, 209, 588, 246, 2}};
  for (const auto& f : frames) {
    const int edge = 2 * (f[2] - f[0] + 1) + 2 * (f[3] - f[1] - 1);
    const int all = CountColour(f[0], f[1], f[2], f[3], f[4]);
    const int inner = CountColour(f[0] + 1, f[1] + 1, f[2] - 1, f[3] - 1, f[4]);
    EXPECT_EQ(all - inner, edge) << "frame in colour " << f[4] << " at " << f[0] << "," << f[1];
  }
  std::vector<uint8_t> expected = screen.pixels;
  for (int y = 210; y <= bottom; ++y)
    for (int x = 312; x <= 590; ++x)
      if (y >= 249 || (x >= 315 && x <= 587 && y <= 245))
        expected[static_cast<size_t>(y) * screen.width + x] = 0;
  const int poleShade[9] = {1, 9, 9, 11, 15, 11, 9, 9, 1};
  for (int y = 251; y <= bottom; ++y)
    for (int i = 0; i < 9; ++i)
      for (int x : {366 + i, 526 + i}) expected[static_cast<size_t>(y) * screen.width + x] = static_cast<uint8_t>(poleShade[i]);
  for (size_t i = 0; i < inks.size(); ++i) Paint(expected, inks[i], colours[i]);
  EXPECT_EQ(Mismatches(expected, 312, 210, 590, bottom), 0) << "inside, wipes or poles";
  // Nothing outside the panel's band changed.
  int outside = 0;
  for (int y = 0; y <= bottom; ++y)
    for (int x = 0; x < screen.width; ++x)
      if ((y < 207 || x < 312 || x > 590) &&
          Px(x, y) != before[static_cast<size_t>(y) * screen.width + x])
        ++outside;
  EXPECT_EQ(outside, 0);
}

class Panel : public testing::TestWithParam<const char*> {};

TEST_P(Panel, RestsUnderTheSidePanelOnItsPolesAndSinksOutOfSight) {
  Session session(GetParam());
  PaintedPicture();
  const std::vector<uint8_t> before = ScreenCopy();
  const Points widthPrompt = InkOf(SmallFont, 4, 325, 211, kWidthPrompt);
  const Points heightPrompt = InkOf(SmallFont, 4, 325, 228, kHeightPrompt);
  const Points digit1 = InkOf(SmallFont, 4, 567, 211, "1");
  const Points digit2 = InkOf(SmallFont, 4, 573, 211, "2");
  int wait = 0;
  session.device.onKey = [&] {
    ++wait;
    if (wait == 1) ExpectPanelAtRest(before, {widthPrompt}, {13});
    if (wait == 3) {
      ExpectPanelAtRest(before, {widthPrompt, digit1, digit2, heightPrompt}, {13, 14, 14, 13});
    }
  };
  EXPECT_TRUE(session.Run("12{Esc}", &RunSizeDialog));
  EXPECT_EQ(wait, 3);
  // The band under the side panel is black again, below the lower bridge.
  EXPECT_EQ(CountColour(312, 208, 590, screen.height - 1, 0), 279 * (screen.height - 208));
}

INSTANTIATE_TEST_SUITE_P(Modes, Panel, testing::Values("ega", "v1", "v2"));

TEST(SizeDialog, IgnoredKeysDrawNothing) {
  Session session;
  std::vector<std::vector<uint8_t>> seen;
  session.device.onKey = [&] { seen.push_back(ScreenCopy()); };
  EXPECT_FALSE(session.Run("{Enter}a {Up}{BS}{F1}3{Enter}Z{Left}", &RunSizeDialog));
  seen.push_back(ScreenCopy());
  ASSERT_EQ(seen.size(), 11u);
  for (size_t i = 1; i < 7; ++i) EXPECT_TRUE(seen[i] == seen[0]) << "after key " << i;
  EXPECT_FALSE(seen[7] == seen[6]) << "the digit does not show";
  for (size_t i = 8; i < 11; ++i) EXPECT_TRUE(seen[i] == seen[7]) << "after key " << i;
}

struct RiseCase {
  const char* mode;
  size_t hiddenSteps;  // steps drawn before the frame's top row reaches the last row
};
void PrintTo(const RiseCase& c, std::ostream* os) { *os << c.mode; }

class Rise : public testing::TestWithParam<RiseCase> {};

TEST_P(Rise, StartsOutOfSightAndTakesAStepPerMillisecond) {
  const RiseCase& c = GetParam();
  Session session(c.mode);
  PaintedPicture();
  size_t firstShown = 0;
  bool shown = false;
  session.device.onPresent = [&](const Framebuffer&) {
    if (!shown) firstShown = session.device.delays.size();
    shown = true;
  };
  EXPECT_TRUE(session.Run("{Esc}", &RunSizeDialog));
  EXPECT_EQ(firstShown, c.hiddenSteps);
  EXPECT_EQ(session.device.virtualMs, 301u * 1 + 30 + 301u * 3);
}

// The frame's top row is s - 43, s running from 550 down.
INSTANTIATE_TEST_SUITE_P(Modes, Rise,
                         testing::Values(RiseCase{"ega", 550 - (349 + 43)},
                                         RiseCase{"v1", 550 - (399 + 43)},
                                         RiseCase{"v2", 550 - (479 + 43)}));

TEST(SizeDialog, EscInTheSecondPromptKeepsTheNewWidthAndTheOldHeight) {
  Session session;
  PaintedPicture();
  EXPECT_TRUE(session.Run("07{Esc}", &RunSizeDialog));
  EXPECT_EQ(editor.pictureWidth, 7);
  EXPECT_EQ(editor.pictureHeight, 9);
  EXPECT_EQ(editor.enteredSize, 7);
  // The next dialog starts from these sides.
  EXPECT_TRUE(session.Run("{Esc}", &RunSizeDialog));
  EXPECT_EQ(editor.pictureWidth, 7);
  EXPECT_EQ(editor.pictureHeight, 9);
}

}  // namespace
