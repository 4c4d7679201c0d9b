// Start-up: the mode from the first word or the text menu, the cursor
// sprite, and the words that name no mode.
#include <gtest/gtest.h>

#include "graphics/console.h"
#include "graphics/drawing.h"
#include "graphics/framebuffer.h"
#include "program/startup.h"
#include "screen/editor_state.h"
#include "tests/harness.h"

namespace {

struct ModeCase {
  std::vector<std::string> args;
  std::string keys;  // for the text menu
  int height;
  bool palette256;
};
void PrintTo(const ModeCase& c, std::ostream* os) {
  *os << "words " << testing::PrintToString(c.args) << ", keys " << testing::PrintToString(c.keys);
}

class ModeSelection : public testing::TestWithParam<ModeCase> {};

TEST_P(ModeSelection, OpensTheChosenMode) {
  const ModeCase& c = GetParam();
  auto run = RunPixed(c.args, c.keys);
  EXPECT_TRUE(run.exhausted);  // waiting in the main menu
  EXPECT_TRUE(run.device->screenOpen);
  EXPECT_EQ(run.device->openedWidth, 640);
  EXPECT_EQ(run.device->openedHeight, c.height);
  EXPECT_EQ(editor.palette256, c.palette256);
  EXPECT_EQ(run.device->openedPalette256, c.palette256);
  EXPECT_EQ(editor.modeChosen, c.args.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Words, ModeSelection,
    testing::Values(ModeCase{{"e"}, "", 350, false}, ModeCase{{"E"}, "", 350, false},
                    ModeCase{{"ega"}, "", 350, false}, ModeCase{{"EGA"}, "", 350, false},
                    ModeCase{{"v1"}, "", 400, true}, ModeCase{{"V1"}, "", 400, true},
                    ModeCase{{"vga1"}, "", 400, true}, ModeCase{{"VGA1"}, "", 400, true},
                    ModeCase{{"v2"}, "", 480, true}, ModeCase{{"V2"}, "", 480, true},
                    ModeCase{{"vga2"}, "", 480, true}, ModeCase{{"VGA2", "ega"}, "", 480, true},
                    ModeCase{{"e", "nonsense"}, "", 350, false}));

INSTANTIATE_TEST_SUITE_P(
    Menu, ModeSelection,
    testing::Values(ModeCase{{}, "a", 350, false}, ModeCase{{}, "A", 350, false},
                    ModeCase{{}, "b", 400, true}, ModeCase{{}, "B", 400, true},
                    ModeCase{{}, "c", 480, true}, ModeCase{{}, "C", 480, true}));

TEST(TextMenu, ShowsTheChoicesWithTheLettersInColumnTwelve) {
  auto run = RunPixed({}, "b");
  const HeadlessDevice& d = *run.device;
  EXPECT_EQ(d.TextRow(10), " Please choose a graphic mode:");
  EXPECT_EQ(d.TextRow(11), "           A - EGA mode(640*350*16)");
  EXPECT_EQ(d.TextRow(12), "           B - VGA mode(640*400*256)");
  EXPECT_EQ(d.TextRow(13), "           C - VGA mode(640*480*256)");
  EXPECT_EQ(d.TextAt(12, 11), 'A');
  EXPECT_EQ(d.TextColourAt(12, 12), 7);
}

TEST(TextMenu, InvalidKeysEndWithTheErrorAndExitCodeOne) {
  for (const char* keys : {"x", "{Esc}", "{Enter}", "{Up}", "1", " "}) {
    auto run = RunPixed({}, keys);
    const HeadlessDevice& d = *run.device;
    EXPECT_EQ(run.exitCode, 1) << keys;
    EXPECT_FALSE(d.screenOpen);
    EXPECT_EQ(d.TextRow(14), "");
    EXPECT_EQ(d.TextRow(15), "Error - please restart!");
    EXPECT_EQ(d.TextColourAt(1, 15), 15);
    EXPECT_EQ(d.delays, std::vector<unsigned>{500});
    // The text colour is back to light grey for whatever comes next.
    EXPECT_EQ(d.console.substr(d.console.size() - 24), "Error - please restart!\n");
  }
}

TEST(Sprite, IsAWhiteFrameAndTheCornerIsErasedAgain) {
  Session session;
  const ImageBuffer& sprite = editor.cursorSprite;
  ASSERT_EQ(sprite.size(), 4u + 49u);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 7; ++x) {
      const bool edge = x == 0 || y == 0 || x == 6 || y == 6;
      EXPECT_EQ(sprite[4 + y * 7 + x], edge ? 15 : 0) << x << "," << y;
    }
}

TEST(Sprite, CornerIsBlankBeforeTheFirstRedraw) {
  Session session;  // runs the full redraw too; redo the capture alone
  ClearDevice();
  CaptureCursorSprite();
  EXPECT_EQ(CountColour(0, 0, 6, 6, 0), 49);
}

TEST(OtherWords, HelpVersionAndUnknown) {
  auto help = RunPixed({"--help"}, "");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.device->console.find("vga2"), std::string::npos);
  // The handful of keys a newcomer needs, then where the others are.
  for (const char* keys : {"Up, Down, Enter", "\"Edit picture\"", "Space", "+, -", "Ctrl+Z            undo; Ctrl+Y or Ctrl+Shift+Z redo",
                           "Esc", "\"Exit\""})
    EXPECT_NE(help.device->console.find(keys), std::string::npos) << keys;
  const std::string last = "\nSee pixed(1) for every key.\n";
  EXPECT_EQ(help.device->console.substr(help.device->console.size() - last.size()), last);
  EXPECT_FALSE(help.device->screenOpen);
  auto shortHelp = RunPixed({"-h", "x"}, "");
  EXPECT_EQ(shortHelp.exitCode, 0);
  auto version = RunPixed({"--version"}, "");
  EXPECT_EQ(version.exitCode, 0);
  EXPECT_EQ(version.device->console.rfind(std::string("pixed ") + PIXED_VERSION +
                                              "\nCopyright (c) 2026 the pixed authors\n"
                                              "License: MIT <https://opensource.org/licenses/MIT>\n",
                                          0),
            0u)
      << version.device->console;
  auto unknown = RunPixed({"Ega"}, "");
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_EQ(unknown.device->errors.rfind("Unknown graphics mode: Ega\n", 0), 0u);
  EXPECT_NE(unknown.device->errors.find("Usage"), std::string::npos);
  EXPECT_EQ(unknown.device->console, "");
}

// A word that starts with '-' and is no option is a wrong command line, as
// in the GNU tools; a plain word that names no mode keeps its own message.
TEST(OtherWords, UnknownOptionsExitWithTwo) {
  for (const char* word : {"--helpx", "-x", "-", "--version2", "-H"}) {
    auto run = RunPixed({word}, "");
    EXPECT_EQ(run.exitCode, 2) << word;
    EXPECT_EQ(run.device->errors,
              std::string("pixed: unknown option '") + word + "'\nTry 'pixed --help'.\n");
    EXPECT_EQ(run.device->console, "");
    EXPECT_FALSE(run.device->screenOpen);
  }
}

// Options come before MODE and FILE, in any order, and each is taken in
// turn: the first that ends the program decides; what follows the options
// is read as MODE and FILE, and a FILE may start with '-'.
TEST(OtherWords, OptionsComeFirstInAnyOrder) {
  struct Case {
    std::vector<std::string> words;
    int exitCode;
    std::string errors;  // the start of standard error
    bool help;           // the usage on standard output
  };
  const std::string unknownX = "pixed: unknown option '-x'\nTry 'pixed --help'.\n";
  const Case cases[] = {
      {{"--help", "-x"}, 0, "", true},
      {{"-x", "--help"}, 2, unknownX, false},
      {{"-x", "v2"}, 2, unknownX, false},
      {{"--help", "v2"}, 0, "", true},
      {{"--version", "--help"}, 0, "", false},
      // Options after the mode word are no options: v2's FILE is "--help".
      {{"v2", "--help", "-x"}, -1, "", false},
      {{"Ega", "--help"}, 1, "Unknown graphics mode: Ega\n", false},
  };
  for (const Case& c : cases) {
    TempDir dir;
    auto run = RunPixed(c.words, "", dir.path());
    const std::string words = ::testing::PrintToString(c.words);
    if (c.exitCode < 0) {
      EXPECT_TRUE(run.exhausted) << words;
    } else {
      EXPECT_EQ(run.exitCode, c.exitCode) << words;
    }
    EXPECT_EQ(run.device->errors.substr(0, c.errors.size()), c.errors) << words;
    if (c.errors.empty()) {
      EXPECT_EQ(run.device->errors, "") << words;
    }
    EXPECT_EQ(run.device->console.find("Usage: pixed [OPTION...] [MODE [FILE]]") == 0, c.help) << words;
  }
  // A FILE after MODE that starts with '-' is a picture's name.
  TempDir dir;
  auto run = RunPixed({"v2", "-x.pix"}, "", dir.path());
  EXPECT_TRUE(run.exhausted);
  EXPECT_EQ(run.device->title, "pixed - -x.pix");
}

TEST(RuntimeErrorReport, CodeInThreeDigitsAndAsExitCode) {
  HeadlessDevice device;
  SetDevice(&device);
  int exitCode = -1;
  try {
    RuntimeError(2, "LoadPicture");
  } catch (const ProgramEnd& end) {
    exitCode = end.exitCode;
  }
  EXPECT_EQ(exitCode, 2);
  EXPECT_EQ(device.errors, "Runtime error 002 at LoadPicture.\n");
  SetDevice(nullptr);
}

// A call that needs the device before the program has set one is a fault of
// the program: it stops with a message, not with a null dereference.
TEST(NoDeviceDeathTest, ConsoleAndDrawingCallsStopWithAMessage) {
  const char* expected = "internal error: a drawing or console call came before SetDevice";
  EXPECT_DEATH(
      {
        SetDevice(nullptr);
        WriteTextLine("lost");
      },
      expected);
  EXPECT_DEATH(
      {
        SetDevice(nullptr);
        screen.open = false;
        ClearDevice();  // graphics not open: the report needs the device
      },
      expected);
}

}  // namespace
