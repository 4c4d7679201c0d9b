// The file-name panel: its frame and pole, the steps and pauses of its
// animations, the name entry, and what it leaves on the screen.
#include <gtest/gtest.h>

#include "commands/file_panel.h"
#include "graphics/drawing.h"
#include "graphics/framebuffer.h"
#include "graphics/text.h"
#include "screen/editor_state.h"
#include "tests/harness.h"

namespace {

// The columns are inclusive and belong to the outermost rectangle, so 368 to 569 is 202 pixels
// wide and 348 to 599 is 252.
struct Variant {
  PanelKind kind;
  int left;
  int right;
  bool pauseFirst;  // the rising step pauses before drawing its frame
};

const Variant kVariants[] = {{LoadPanel, 368, 569, false}, {SavePanel, 348, 599, true}};

// The 29 pixels of a pole row, from x = 451 to 479.
int PoleColour(int x) {
  // The tests run from the edges inward, so each return may assume the outer shades are gone. The
  // shading is not symmetric: colour 11 covers four pixels on the left (456 to 459) but five on
  // the right (470 to 474), with ten of colour 15 between. Columns outside the pole are not
  // rejected; callers must keep x within 451 to 479.
  if (x <= 452 || x >= 478) return 1;
  if (x <= 455 || x >= 475) return 9;
  if (x <= 459 || x >= 470) return 11;
  return 15;
}

// Fills the screen with a pattern except the band the panel may use.
void PatternOutsideBand(int left) {
  // The patterned pixels take colours 1 to 15 and never 0, so a stray wipe there shows up as
  // black. The blank part reaches from left to the right edge of the screen.
  for (int y = 0; y < screen.height; ++y)
    for (int x = 0; x < screen.width; ++x)
      PutPixel(static_cast<int16_t>(x), static_cast<int16_t>(y),
               (x >= left && y >= 206) ? 0 : 1 + (x * 7 + y * 3) % 15);
}

// Session.Run is handed a function without arguments, so the panel kind goes in and the result
// comes out through these globals. Set entryKind before running Enter; entry holds the latest
// result only.
PanelKind entryKind = SavePanel;
NameEntry entry;
void Enter() { entry = EnterFileName(entryKind); }

void In() { SlidePanelIn(LoadPanel); }
void InSave() { SlidePanelIn(SavePanel); }
void Out() { SlidePanelOut(LoadPanel); }
void OutSave() { SlidePanelOut(SavePanel); }

TEST(Panel, RaisedFrameStandsOnAPoleToTheBottom) {
  for (const Variant& v : kVariants) {
    Session session("v2");
    const std::vector<uint8_t> before = ScreenCopy();
    session.Run("", v.kind == LoadPanel ? In : InSave);
    const int L = v.left, R = v.right;
    // Three nested rectangles from row 207 to 248.
    for (int i = 0; i < 3; ++i) {
      // The middle rectangle has colour 14, the two around it colour 6.
      const int colour = i == 1 ? 14 : 6;
      const int top = 207 + i, bottom = 248 - i;
      // The strips are one pixel thick, so a count equal to their length proves every pixel has
      // the colour. For the load panel and i = 1 that is 569 - 368 + 1 - 2 = 200.
      EXPECT_EQ(CountColour(L + i, top, R - i, top, colour), R - L + 1 - 2 * i) << i;
      EXPECT_EQ(CountColour(L + i, bottom, R - i, bottom, colour), R - L + 1 - 2 * i) << i;
      EXPECT_EQ(CountColour(L + i, top, L + i, bottom, colour), bottom - top + 1) << i;
      EXPECT_EQ(CountColour(R - i, top, R - i, bottom, colour), bottom - top + 1) << i;
    }
    EXPECT_EQ(CountColour(L + 3, 210, R - 3, 245, 0), (R - L - 5) * 36);  // empty inside
    EXPECT_EQ(CountColour(L, 249, R, 249, 0), R - L + 1);                 // gap under it
    for (int y = 250; y < screen.height; ++y)
      for (int x = L; x <= R; ++x)
        ASSERT_EQ(Px(x, y), x >= 451 && x <= 479 ? PoleColour(x) : 0) << x << "," << y;
    // Everything beside the panel or above row 206 must be untouched. Row 206 between L and R is
    // already part of the band, so it is not compared.
    for (int y = 0; y < screen.height; ++y)
      for (int x = 0; x < screen.width; ++x)
        if (x < L || x > R || y < 206) {
          ASSERT_EQ(Px(x, y), before[static_cast<size_t>(y) * screen.width + x]) << x << "," << y;
        }
  }
}

// The frame's position at each pause, read from the screen as the pause
// begins: the outer rectangle's top edge is at s - 43 once the step's frame
// is drawn.
TEST(Panel, RisesInThreeHundredAndOneStepsWithTheirPauses) {
  for (const Variant& v : kVariants) {
    Session session("v2");
    int checked = 0;
    session.device.onPresent = [&](const Framebuffer&) {
      // The pauses recorded so far give the step: s falls from 550 at the first pause to 250 at
      // the last, where the top edge rests at 250 - 43 = 207.
      const int s = 550 - static_cast<int>(session.device.delays.size());
      // The first steps happen below the visible screen, where there is no pixel to read.
      if (s - 43 >= screen.height) return;
      EXPECT_EQ(Px(v.left, s - 43), v.pauseFirst ? 0 : 6) << s;
      if (s < screen.height) {
        // The pole is there at this pause for both kinds, even when the frame is not yet drawn. A
        // failed ASSERT here leaves only the callback; the animation runs on.
        for (int x = 451; x <= 479; ++x) ASSERT_EQ(Px(x, s), PoleColour(x)) << s;
      }
      ++checked;
    };
    session.Run("", v.kind == LoadPanel ? In : InSave);
    EXPECT_EQ(session.device.delays, std::vector<unsigned>(301, 2));
    // Guards against a callback that returned early every time and so compared nothing. On 480
    // rows, s from 522 down to 250 gives 273 checks.
    EXPECT_GT(checked, 250);
  }
}

TEST(Panel, SinksInThreeHundredAndOneStepsAndLeavesItsBandBlack) {
  for (const Variant& v : kVariants) {
    for (const char* mode : {"ega", "v1", "v2"}) {
      Session session(mode);
      PatternOutsideBand(v.left);
      session.Run("", v.kind == LoadPanel ? In : InSave);
      entryKind = v.kind;
      ASSERT_TRUE(session.Run("AB{BS}CDEFGHI", Enter));
      // Anything that lies in the band is wiped too.
      SetColor(13);
      Line(static_cast<int16_t>(v.left), 206, static_cast<int16_t>(v.right), 340);
      const std::vector<uint8_t> before = ScreenCopy();
      // The rise has already recorded its pauses; without this, s below would start too high.
      session.device.delays.clear();
      int steps = 0;
      session.device.onPresent = [&](const Framebuffer&) {
        const int s = 250 + static_cast<int>(session.device.delays.size());
        if (s - 43 < screen.height) {
          EXPECT_EQ(Px(v.left, s - 43), 6) << s;
          // When the outer edge is on the last row, the next rectangle's edge is already off the
          // screen.
          if (s - 42 < screen.height) {
            EXPECT_EQ(Px(v.left + 1, s - 42), 14) << s;
          }
          // The row just above the frame must be wiped by the time of the pause. At the first step
          // this is row 206, where the line drawn above begins in colour 13.
          EXPECT_EQ(Px(v.left, s - 44), 0) << s;
          ++steps;
        }
      };
      session.Run("", v.kind == LoadPanel ? Out : OutSave);
      EXPECT_EQ(session.device.delays, std::vector<unsigned>(301, 6));
      // The edge is visible while s is at most height + 42, which depends on the mode: 350 rows
      // give 392 - 250 + 1 = 143 steps.
      EXPECT_EQ(steps, std::min(550, screen.height + 42) - 250 + 1);
      for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x) {
          const bool band = x >= v.left && x <= v.right && y >= 206;
          ASSERT_EQ(Px(x, y), band ? 0 : before[static_cast<size_t>(y) * screen.width + x])
              << mode << " " << x << "," << y;
        }
    }
  }
}

struct EntryCase {
  const char* name;
  std::string keys;
  bool completed;
  std::string field;
  std::string fileName;
  // 13 for Enter, 27 for Esc, otherwise the last character stored when the eighth place fills.
  int endingKey;  // as the entry returns it
  // An arrow counts as one press although it fills two places, so ABCDEF and Up are seven presses
  // for eight characters.
  int keysRead;     // key presses taken; what follows stays for the caller
  std::string same;  // keys that leave the same screen, if any
};
// GoogleTest finds this overload by its name and prints the case's name instead of the raw bytes
// of the struct.
void PrintTo(const EntryCase& c, std::ostream* os) { *os << c.name; }

class Entry : public testing::TestWithParam<EntryCase> {};


// Each call starts a fresh session, so two key sequences can be compared by their final screens.
// Only the result fields of got are filled in; name, keys and same stay as they were.
std::vector<uint8_t> ScreenAfterEntry(const std::string& keys, PanelKind kind, EntryCase* got) {
  Session session;
  entryKind = kind;
  session.Run("", kind == LoadPanel ? In : InSave);
  EXPECT_TRUE(session.Run(keys, Enter)) << keys;
  if (got != nullptr) {
    got->completed = entry.completed;
    got->field = editor.nameField;
    got->fileName = entry.fileName;
    got->endingKey = entry.endingKey;
    got->keysRead = session.device.keysRead;
  }
  return ScreenCopy();
}

TEST_P(Entry, TakesTheName) {
  const EntryCase& c = GetParam();
  for (PanelKind kind : {LoadPanel, SavePanel}) {
    EntryCase got{};
    // The extra Z must stay unread: a wrong ending would raise keysRead or change the field.
    const std::vector<uint8_t> shown = ScreenAfterEntry(c.keys + "Z", kind, &got);
    EXPECT_EQ(got.completed, c.completed);
    EXPECT_EQ(got.field, c.field);
    EXPECT_EQ(got.field.size(), 8u);
    // An abandoned entry keeps its typed field, but its file name is not compared.
    if (c.completed) {
      EXPECT_EQ(got.fileName, c.fileName);
    }
    EXPECT_EQ(got.endingKey, c.endingKey);
    EXPECT_EQ(got.keysRead, c.keysRead);
    if (!c.same.empty()) {
      EXPECT_TRUE(shown == ScreenAfterEntry(c.same, kind, nullptr)) << c.same;
    }
  }
}

// Built in two parts because a plain literal starting with a zero byte would convert to an empty
// string.
const std::string kUp = std::string(1, '\0') + "H";

// Padding is dropped from the file name but typed blanks are kept: blank, A, blank, Enter gives "
// A .PIX", though the padded field alone cannot show the second blank.
INSTANTIATE_TEST_SUITE_P(
    Cases, Entry,
    testing::Values(
        EntryCase{"EnterFirst", "{Enter}", true, "        ", ".PIX", 13, 1, ""},
        EntryCase{"Map", "MAP{Enter}", true, "MAP     ", "MAP.PIX", 13, 4, ""},
        EntryCase{"EightEndAtOnce", "PICTURE1", true, "PICTURE1", "PICTURE1.PIX", '1', 8, ""},
        EntryCase{"BlanksTypedCount", " A {Enter}", true, " A      ", " A .PIX", 13, 4, ""},
        EntryCase{"BackspaceRemovesTheLast", "AB{BS}C{Enter}", true, "AC      ", "AC.PIX", 13, 5,
                  "AC{Enter}"},
        EntryCase{"BackspaceThenEnter", "AB{BS}{Enter}", true, "A       ", "A.PIX", 13, 4,
                  "A{Enter}"},
        EntryCase{"BackspaceFirstDoesNothing", "{BS}{BS}A{Enter}", true, "A       ", "A.PIX", 13,
                  4, "A{Enter}"},
        EntryCase{"BackspaceOnTheSeventh", "ABCDEFG{BS}HI", true, "ABCDEFHI", "ABCDEFHI.PIX", 'I',
                  10, ""},
        EntryCase{"ArrowStoresTwo", "A{Up}{Enter}", true, "A" + kUp + "     ", "A" + kUp + ".PIX",
                  13, 3, ""},
        EntryCase{"ArrowTakesTwoPlaces", "ABCDEF{Up}", true, "ABCDEF" + kUp, "ABCDEF" + kUp + ".PIX",
                  'H', 7, ""},
        EntryCase{"EscAbandons", "MAP{Esc}", false, "MAP     ", "", 27, 4, ""}),
    [](const testing::TestParamInfo<EntryCase>& p) { return std::string(p.param.name); });

TEST(PanelMessages, FitInsideTheInnerFrame) {
  // Order matters: the final loop leaves out the last two entries, whose long numbers may force a
  // shorter text, and requires the other eleven messages whole.
  const std::vector<FileFailure> failures = {
      FailureFromErrno(ENOENT), FailureFromErrno(ENOTDIR), FailureFromErrno(EACCES),
      FailureFromErrno(ENOSPC), FailureFromErrno(EISDIR),  FailureFromErrno(EINVAL),
      FailureFromErrno(EIO),    FailureFromErrno(EMFILE),  FailureFromErrno(EXDEV),
      OutOfMemoryFailure(),     NoNumberFailure(7),        NoNumberFailure(9999),
      NoNumberFailure(INT64_MAX)};
  for (const Variant& v : kVariants) {
    for (const FileFailure& f : failures) {
      const PanelMessage m = FitFileError(v.kind, f);
      const InkSpan ink = TextInk(SmallFont, 4, m.text);
      // The frame's three rectangles take columns left to left + 2, so left + 3 is the first free
      // one. The ink is measured, not the advance width, since only drawn pixels could touch the
      // frame.
      EXPECT_GE(m.x + ink.first, v.left + 3) << m.text;
      EXPECT_LE(m.x + ink.last, v.right - 3) << m.text;
    }
    // The usual messages fit whole.
    for (size_t i = 0; i + 2 < failures.size(); ++i)
      EXPECT_EQ(FitFileError(v.kind, failures[i]).text, FileErrorText(failures[i]));
  }
}

}  // namespace
