// Soak: a seeded storm of random key presses over every command of the
// whole program (menu moves, colour keys, the grid editor with extended
// keys, the size dialog, load and save with random names in a temporary
// directory, leaving and starting again in every mode), checked after every
// key press against a model of what the editor must show and keep.
//
//   PIXED_SOAK_KEYS=1000000 PIXED_SOAK_SEED=12345 build/tests/pixed_tests --gtest_filter='Soak.*'
//
// replays one storm (PIXED_SOAK_TRACE=N also prints the state at every wait
// from key press N on); scripts/soak runs the long one. A failure names its
// seed and the key press at which it was found.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "backends/headless/headless_device.h"
#include "commands/history.h"
#include "commands/picture_origin.h"
#include "graphics/console.h"
#include "graphics/drawing.h"
#include "graphics/framebuffer.h"
#include "graphics/keys.h"
#include "pixfile/pix_file.h"
#include "pixfile/pix_format.h"
#include "program/startup.h"
#include "screen/editor_state.h"
#include "screen/layout.h"
#include "tests/harness.h"
#include "tests/tool_model.h"

namespace fs = std::filesystem;

namespace {

// Thrown when the storm has used its keys, and when a check fails.
struct StormOver {};
// Carries the message of a failed check out of the device callbacks and through the running
// program. Storm::Run catches StormOver alone, so this one travels on to the test body, which
// reports it with the seed.
struct SoakFailure {
  std::string what;
};

// The message is a stream expression, so a call may chain values with <<, and it is built just
// when the condition is false. The do/while (0) makes the macro one statement, so it can stand in
// an unbraced if or for.
#define SOAK_CHECK(cond, msg)                            \
  do {                                                   \
    if (!(cond)) {                                       \
      std::ostringstream soak_os;                        \
      soak_os << msg;                                    \
      throw SoakFailure{soak_os.str()};                  \
    }                                                    \
  } while (0)

// Base 0 lets the text choose its own radix: "0x10" is 16 and "010" is 8. An unset or empty
// variable gives the fallback, while text that is no number gives 0.
uint64_t EnvNumber(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != 0 ? std::strtoull(text, nullptr, 0) : fallback;
}

#if defined(__SANITIZE_ADDRESS__)
// Half as many presses under the address sanitizer, whose instrumented memory accesses slow every
// press.
constexpr uint64_t kDefaultKeys = 100000;
#else
constexpr uint64_t kDefaultKeys = 200000;
#endif

// Opened as binary so that "\r\n" is compared byte for byte. A file that cannot be opened reads as
// an empty string.
std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Characters outside 33..126 come out as a backslash and their decimal code, so Enter prints as
// \13 and a space as \32. A backslash typed as such is not doubled: the text is for reading, not
// for parsing back.
std::string Printable(const std::string& press) {
  std::string out;
  for (unsigned char ch : press) {
    if (ch >= 33 && ch < 127) {
      out += static_cast<char>(ch);
    } else {
      out += '\\';
      out += std::to_string(ch);
    }
  }
  return out;
}

// Result is a passing state: the name is complete, but whether the command worked is seen at the
// next wait, where Observe turns it into Menu or Error. The trace and the failure messages print
// these as numbers, from Menu = 0 to Ended = 6.
enum class Context { Menu, Grid, Name, Result, Error, Size, Ended };

// What the editor must hold, followed character by character.
struct Model {
  Context context = Context::Menu;
  int menuItem = 1;
  int colourStep = 1;
  int activeColour = 0;
  bool palette256 = false;
  int width = 30;  // pictureWidth and pictureHeight
  int height = 30;
  int gridWidth = 30;  // the picture on the screen, as the last full redraw drew it
  int gridHeight = 30;
  int col = 0;
  int row = 0;
  bool continuousPaint = false;
  std::vector<int> cells = std::vector<int>(900, 0);
  // The drawing tools: the mark of `l`, `r` or `b`, and mirror painting.
  std::optional<tool_model::XY> mark;
  char markKey = 0;
  int mirror = 0;
  // Name entry and its command.
  bool save = false;
  std::string typed;
  std::string fileName;
  // Size dialog.
  int prompt = 0;
  int firstDigit = -1;

  // Undo and redo: the pictures before each step, and those undone.
  struct Picture {
    int width, height;
    std::vector<int> cells;
    bool operator==(const Picture&) const = default;
  };
  // The newest picture is at the back of both lists. Undo and Redo move one picture from one list
  // to the other and put the present picture in its place.
  std::vector<Picture> past;
  std::vector<Picture> future;
  // Holds the picture before the first painted cell of the step; empty when no step is open. With
  // continuous paint on it stays set over many presses, so the whole run is undone at once.
  std::optional<Picture> stepStart;  // a Space or a painting run under way
  Picture sizeStart;                 // the picture when the size dialog began

  // A fresh model drops the history too, so nothing can be undone across two runs of the program.
  // The saved files outlive a run and are therefore kept in Storm.
  void Start(bool large) {
    *this = Model{};
    palette256 = large;
  }

  Picture Now() const { return {width, height, cells}; }

  // A step from before to now, unless it changed nothing; the oldest goes
  // past the history's bound.
  void Record(const Picture& before) {
    // Painting a cell in the colour it already has leaves the picture equal, so it adds no step
    // and, just as important, leaves the redo list alone.
    if (before == Now()) return;
    past.push_back(before);
    // One step is added at a time, so dropping a single entry is enough to restore the bound.
    if (past.size() > kHistorySteps) past.erase(past.begin());
    future.clear();
  }

  void EndStep() {
    if (stepStart) Record(*stepStart);
    stepStart.reset();
  }

  void Put(const Picture& picture) {
    // Must come before the sizes are overwritten. A Picture holds no cursor: the cursor stays
    // where it is when the size is the same and goes to (0, 0) when it differs.
    if (picture.width != width || picture.height != height) col = row = 0;
    width = gridWidth = picture.width;
    height = gridHeight = picture.height;
    cells = picture.cells;
  }

  void Undo() {
    // Closes a painting run first, so that the run itself becomes the newest step and is what this
    // undo takes back.
    EndStep();
    if (past.empty()) return;
    future.push_back(Now());
    Put(past.back());
    past.pop_back();
  }

  void Redo() {
    // If a run was open and changed something, closing it records a step and so empties the redo
    // list; then there is nothing to redo.
    EndStep();
    if (future.empty()) return;
    past.push_back(Now());
    Put(future.back());
    future.pop_back();
  }

  // Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z, where they act: true when ch was one.
  // Each turns continuous painting off.
  bool UndoOrRedo(unsigned char ch) {
    if (ch == kUndoKey) Undo();
    if (ch == kRedoKey || ch == static_cast<unsigned char>(scan::CtrlShiftZ)) Redo();
    const bool either = ch == kUndoKey || ch == kRedoKey || ch == static_cast<unsigned char>(scan::CtrlShiftZ);
    if (either) continuousPaint = false;
    return either;
  }

  // Brings the grid into line with width and height, all cells 0. It records nothing itself:
  // callers take the earlier picture first and pass it to Record afterwards.
  void Clear() {
    gridWidth = width;
    gridHeight = height;
    cells.assign(static_cast<size_t>(width * height), 0);
    col = row = 0;
  }

  void Colour(unsigned char ch) {
    const int top = palette256 ? 255 : 15;
    // The characters ';', '<' and '=' are 59 to 61, the second bytes of F1 to F3, so the function
    // keys and the plain characters take the same path.
    if (ch == ';') colourStep = 1;
    if (ch == '<') colourStep = 5;
    if (ch == '=') colourStep = 10;
    if (ch == '-') {
      activeColour -= colourStep;
      // Stepping past an end lands on the other end and carries no remainder: colour 4 with step
      // 10 gives -6 and so the top colour, and 250 + 10 = 260 gives 0 in the 256-colour mode.
      if (activeColour < 0) activeColour = top;
    }
    if (ch == '+') {
      activeColour += colourStep;
      if (activeColour > top) activeColour = 0;
    }
  }

  void Menu(unsigned char ch) {
    UndoOrRedo(ch);
    // 'H' and 'P' are the second bytes of Up and Down, so the capital letters move as well. The &&
    // keeps the step from happening on other keys. Going up from item 1 gives 0 and wraps to 6.
    if (ch == 'H' && --menuItem < 1) menuItem = 6;
    if (ch == 'P' && ++menuItem > 6) menuItem = 1;
    Colour(ch);
    if (ch != 13) return;
    switch (menuItem) {
      case 1:
      case 2:
        save = menuItem == 2;
        typed.clear();
        context = Context::Name;
        break;
      case 3: {
        // Copied before Clear so the clearing can be undone. On a picture that is already blank
        // Record adds no step, though the cursor still goes home.
        const Picture before = Now();
        Clear();
        Record(before);
        break;
      }
      case 4:
        context = Context::Grid;
        break;
      case 5:
        prompt = 1;
        firstDigit = -1;
        // Taken before either side can change, so that both sides and the clearing after them make
        // one undo step.
        sizeStart = Now();
        context = Context::Size;
        break;
      default:
        context = Context::Ended;
    }
  }

  int& Cell(int c, int r) { return cells[static_cast<size_t>(r * gridWidth + c)]; }

  void PaintMirrored(tool_model::XY cell) {
    for (const tool_model::XY& image : tool_model::WithImages(cell, mirror, width, height))
      Cell(image.first, image.second) = activeColour;
  }

  // `f`, `l`, `r`, `b`, `m`, and Esc while a mark is set: a pass of its
  // own, which ends the step under way and is one itself.
  bool Tool(unsigned char ch) {
    if (ch != 'f' && ch != 'l' && ch != 'r' && ch != 'b' && ch != 'm' && !(ch == 27 && mark)) return false;
    EndStep();
    const Picture before = Now();
    if (ch == 'f') {
      tool_model::Fill({col, row}, activeColour, width, height, [&](int c, int r) { return Cell(c, r); },
                       [&](int c, int r, int colour) { Cell(c, r) = colour; });
    } else if (ch == 'm') {
      mirror = (mirror + 1) % 4;
    } else if (ch == 27) {
      mark.reset();
    } else if (mark && markKey == static_cast<char>(ch)) {
      for (const tool_model::XY& cell : tool_model::Shape(markKey, *mark, {col, row})) PaintMirrored(cell);
      mark.reset();
    } else {
      mark = tool_model::XY{col, row};
      markKey = static_cast<char>(ch);
    }
    Record(before);
    return true;
  }

  void Grid(unsigned char ch) {
    if (ch == kUndoKey || ch == kRedoKey || ch == static_cast<unsigned char>(scan::CtrlShiftZ)) mark.reset();
    if (UndoOrRedo(ch)) return;  // and nothing is painted
    if (Tool(ch)) return;        // nor here
    if (ch == 'c' || ch == 'w' || ch == 's') return;  // the read-outs: only words
    if (ch == '>') continuousPaint = !continuousPaint;
    int dc = 0, dr = 0;
    switch (ch) {
      case 'H': dr = -1; break;
      case 'P': dr = 1; break;
      case 'K': dc = -1; break;
      case 'M': dc = 1; break;
      case 'G': dr = -1; dc = -1; break;
      case 'I': dr = -1; dc = 1; break;
      case 'O': dr = 1; dc = -1; break;
      case 'Q': dr = 1; dc = 1; break;
      default: break;
    }
    row += dr;
    if (row < 0) row = height - 1;
    if (row > height - 1) row = 0;
    col += dc;
    if (col < 0) col = width - 1;
    if (col > width - 1) col = 0;
    if (ch == ' ' || continuousPaint) {
      if (!stepStart) stepStart = Now();
      PaintMirrored({col, row});
    }
    if (!continuousPaint) EndStep();
    Colour(ch);
    if (ch == 27) {
      EndStep();
      context = Context::Menu;
    }
  }

  void Name(unsigned char ch) {
    if (ch == 8) {
      // Backspace on an empty name does nothing and keeps the prompt open.
      if (!typed.empty()) typed.pop_back();
      return;
    }
    if (ch == 27) {
      context = Context::Menu;
      return;
    }
    if (ch != 13) typed.push_back(static_cast<char>(ch));
    // The eighth character completes the name without Enter. Enter on an empty name is accepted
    // too and gives ".PIX".
    if (ch == 13 || typed.size() == 8) {
      fileName = typed + ".PIX";
      context = Context::Result;
    }
  }

  void Size(unsigned char ch) {
    const bool digit = ch >= '0' && ch <= '9';
    if (ch == 27) {
      context = Context::Menu;
    } else if (digit && firstDigit < 0) {
      firstDigit = ch - '0';
    } else if (digit) {
      int side = firstDigit * 10 + (ch - '0');
      // Keeps the side within 1..30: the digits "00" give 0 and become 1, "39" becomes 30.
      side = side < 1 ? 1 : side > 30 ? 30 : side;
      (prompt == 1 ? width : height) = side;  // in force at once
      firstDigit = -1;
      if (++prompt > 2) context = Context::Menu;
    }
    // The dialog is over: the panel sinks, and the full redraw follows once a
    // side has been stored; Esc before that keeps the picture.
    if (context == Context::Menu && prompt > 1) {
      Clear();
      Record(sizeStart);
    }
  }
};

class Storm : public HeadlessDevice {
 public:
  Storm(uint64_t seed, uint64_t keyBudget, const fs::path& root)
      : rng_(seed), budget_(keyBudget), root_(root), work_(root / "work") {
    // The pictures go one level below the root, so a file written outside the working directory
    // shows up beside "work" in CheckDirectories.
    fs::create_directory(work_);
    // What the names may meet besides the pictures saved during the storm:
    // a damaged file and a directory with a picture's name.
    std::ofstream(work_ / "BAD.PIX", std::ios::binary) << "2\r\n2\r\n4\r\n\r\n12abc\r\n";
    fs::create_directory(work_ / "DIR.PIX");
  }

  // Counts presses, not characters, at both kinds of wait. In a failure it is also the budget that
  // replays the storm up to that point.
  uint64_t keys = 0;
  uint64_t sessions = 0;
  uint64_t loads = 0;
  uint64_t saves = 0;
  uint64_t failures = 0;
  // Counts the times the dialog was opened, including those declined with Esc.
  uint64_t sizeChanges = 0;
  uint64_t gridKeys = 0;
  std::vector<std::string> recent;

  // Sessions follow one another until a wait throws StormOver, the one normal way out. A
  // SoakFailure passes through and skips the clean-up below, so the test does it instead.
  void Run() {
    WorkingDir cwd(work_);
    SetDevice(this);
    try {
      for (;;) RunSession();
    } catch (const StormOver&) {
    }
    CheckDirectories();
    CloseGraph();
    SetDevice(nullptr);
  }

  bool WaitScreenKey(std::string& out) override {
    // The checks come before NextPress, which may end the storm, so the effect of the very last
    // press is still examined.
    Observe();
    std::string press = NextPress();
    Deliver(press);
    out += press;
    return true;
  }

  // Answers the text menu before any graphics exist, so there is no screen to check. RunSession
  // has put the answer in consoleKey_ beforehand, and the press counts against the same budget.
  bool WaitKey(std::string& out) override {
    if (keys >= budget_) throw StormOver{};
    ++keys;
    out += consoleKey_;
    return true;
  }

  // Animations pass without waiting, which is what makes storms of many thousand presses
  // practical.
  void Delay(unsigned) override {}
  // Nothing needs to be shown: the checks read the pixels of screen directly.
  void Present(const Framebuffer&, const ScreenChange&) override {}

 private:
  std::mt19937_64 rng_;
  uint64_t budget_;
  fs::path root_;
  fs::path work_;
  Model model_;
  std::string consoleKey_;
  std::vector<std::string> queue_;
  std::map<std::string, std::string> saved_;  // name -> bytes of each saved picture
  std::vector<uint8_t> beforeCommand_;
  bool commandScreenKnown_ = true;
  bool failureToCheck_ = false;
  // The default is the largest 64-bit number, which the key count does not reach, so nothing is
  // traced.
  uint64_t trace_ = EnvNumber("PIXED_SOAK_TRACE", ~0ull);

  // A plain remainder instead of a standard distribution, whose results may differ between
  // libraries; n must be above 0.
  int Pick(int n) { return static_cast<int>(rng_() % static_cast<uint64_t>(n)); }
  bool Chance(int percent) { return Pick(100) < percent; }

  // One run of the program, from start-up to Exit, in a random mode.
  void RunSession() {
    static const char* const kWords[] = {"ega", "v1", "v2", "E", "VGA2"};
    std::vector<std::string> words{"pixed"};
    bool large;
    int expectedExit = 0;
    if (Chance(25)) {  // no word: the text menu asks
      const int which = Pick(3);
      // The letters a, b and c, in either case, choose the mode; b and c are the 256-colour ones,
      // as v1, v2 and VGA2 are among the words below.
      consoleKey_ = std::string(1, static_cast<char>((Chance(50) ? 'a' : 'A') + which));
      large = which > 0;
      if (Chance(3)) {
        // A letter the menu does not offer must end the program with exit code 1. No screen wait
        // happens then, so the model is still in Menu and the check for Ended is skipped.
        consoleKey_ = "x";
        expectedExit = 1;
      }
    } else {
      const int which = Pick(5);
      words.push_back(kWords[which]);
      large = which == 1 || which == 2 || which == 4;
    }
    // Before ProgramEntry, because the first wait inside it already compares the editor with the
    // model.
    model_.Start(large);
    queue_.clear();
    ++sessions;
    // The pointers lead into words, which must not change from here on. The closing null mirrors
    // what main receives and is not counted in the argument count.
    std::vector<const char*> argv;
    for (const std::string& w : words) argv.push_back(w.c_str());
    argv.push_back(nullptr);
    const int code = ProgramEntry(static_cast<int>(words.size()), argv.data());
    SOAK_CHECK(code == expectedExit, "the program ended with exit code " << code);
    SOAK_CHECK(expectedExit != 0 || model_.context == Context::Ended,
               "the program ended before Exit");
  }

  // --- Key presses ------------------------------------------------------

  std::string Ext(char scan) { return Extended(scan); }

  // Two in ten are extended keys with codes 59 to 84, one in ten has codes 16 to 50, and the rest
  // are single characters 1 to 126. A 0 thus comes only at the head of an extended key.
  std::string RandomPress() {
    const int kind = Pick(10);
    if (kind < 2) return Ext(static_cast<char>(59 + Pick(26)));  // function and cursor keys
    if (kind < 3) return Ext(static_cast<char>(16 + Pick(35)));  // Alt+letters and digits
    return std::string(1, static_cast<char>(1 + Pick(126)));
  }

  // Of 100 rolls, 18 move, 12 touch the colour, 12 press Enter, 3 press Esc, 5 undo or redo, and
  // the remaining 50 are random presses.
  std::string MenuPress() {
    const int roll = Pick(100);
    if (roll < 18) return Chance(70) ? Ext(Chance(50) ? scan::Up : scan::Down)
                                     : std::string(Chance(50) ? "H" : "P");
    if (roll < 30) {
      static const char kColour[] = {';', '<', '=', '-', '+'};
      const char ch = kColour[Pick(5)];
      return (ch == ';' || ch == '<' || ch == '=') && Chance(70) ? Ext(ch) : std::string(1, ch);
    }
    if (roll < 42) {
      // Exit only now and then; otherwise move on to another item.
      if (model_.menuItem == 6 && !Chance(4)) return Ext(scan::Down);
      return "\r";
    }
    if (roll < 45) return "\x1b";
    if (roll < 50) return UndoPress();
    return RandomPress();
  }

  // Ctrl+Z, now and then Ctrl+Y or Ctrl+Shift+Z.
  std::string UndoPress() {
    const int roll = Pick(10);
    if (roll < 6) return std::string(1, static_cast<char>(kUndoKey));
    if (roll < 8) return std::string(1, static_cast<char>(kRedoKey));
    return Ext(scan::CtrlShiftZ);
  }

  std::string GridPress() {
    static const char kMoves[] = {'H', 'P', 'K', 'M', 'G', 'I', 'O', 'Q'};
    const int roll = Pick(1000);
    if (roll < 12) return "\x1b";
    if (roll < 450) {
      const char scanCode = kMoves[Pick(8)];
      return Chance(75) ? Ext(scanCode) : std::string(1, scanCode);
    }
    if (roll < 620) return " ";
    if (roll < 660) return Chance(60) ? Ext(scan::F4) : std::string(">");
    if (roll < 800) {
      static const char kColour[] = {';', '<', '=', '-', '+'};
      const char ch = kColour[Pick(5)];
      return (ch == ';' || ch == '<' || ch == '=') && Chance(70) ? Ext(ch) : std::string(1, ch);
    }
    if (roll < 850) return std::string(1, static_cast<char>('a' + Pick(26)));
    if (roll < 870) return std::string(1, "flrbm"[Pick(5)]);
    if (roll < 880) return UndoPress();
    return RandomPress();
  }

  // A whole name, queued: one of a few names that come back, or a random
  // one; Backspace, extended keys and Esc now and then.
  void PlanName() {
    // "LONGNAME" has eight letters and so completes itself; the Enter planned after it is left
    // over and NextPress drops it. "x y" has a space inside, and the empty name becomes ".PIX".
    static const char* const kPool[] = {"A", "PIC", "B2", "SOAK1", "x y", "LONGNAME", "BAD", "DIR",
                                        "MISSING", ""};
    static const char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789 ._-+#~";
    std::string name;
    if (Chance(65)) {
      name = kPool[Pick(10)];
    } else {
      const int n = 1 + Pick(8);
      // sizeof counts the closing 0 of the string, hence the - 1; without it a 0 could get into a
      // name.
      for (int i = 0; i < n; ++i) name += kAlphabet[Pick(static_cast<int>(sizeof kAlphabet) - 1)];
    }
    std::vector<std::string> presses;
    for (char ch : name) {
      // A wrong letter and a Backspace normally leave the name as it was. With seven characters
      // already typed, the wrong letter is the eighth and completes the name before the Backspace
      // comes.
      if (Chance(6)) {
        presses.push_back(std::string(1, kAlphabet[Pick(26)]));
        presses.push_back("\b");
      }
      presses.push_back(std::string(1, ch));
    }
    // Puts a 0 into the name, which makes the command fail. When that 0 is the eighth character,
    // the code after it is left over, the case Deliver handles under Result.
    if (Chance(4)) presses.insert(presses.begin() + Pick(static_cast<int>(presses.size()) + 1),
                                  Ext(static_cast<char>(59 + Pick(26))));
    if (Chance(3)) presses.insert(presses.begin(), "\b");
    presses.push_back(Chance(8) ? "\x1b" : "\r");
    // Reversed, because NextPress takes presses from the back.
    queue_.assign(presses.rbegin(), presses.rend());
  }

  // Plans two digits for each side, but stray presses may hold digits or Esc and shift the rest.
  // Presses left when the dialog closes are dropped, and if the queue runs dry first, NextPress
  // plans again.
  void PlanSize() {
    std::vector<std::string> presses;
    for (int side = 0; side < 2; ++side) {
      for (int d = 0; d < 2; ++d) {
        if (Chance(10)) presses.push_back(RandomPress());
        if (Chance(4)) presses.push_back("\x1b");
        // The first digit is 0 to 3, so sides run from 00 to 39. Ten of these forty, 00 and 31 to
        // 39, need the clamp.
        const char digit = static_cast<char>('0' + (d == 0 ? Pick(4) : Pick(10)));
        // Alt+0..9 brings a 0 and then the digit's own code on some keyboards.
        presses.push_back(Chance(5) ? Ext(digit) : std::string(1, digit));
      }
    }
    queue_.assign(presses.rbegin(), presses.rend());
  }

  std::string NextPress() {
    // Thrown before counting, so keys equals the budget exactly when the storm ends.
    if (keys >= budget_) throw StormOver{};
    ++keys;
    if (model_.context == Context::Name && queue_.empty()) PlanName();
    if (model_.context == Context::Size && queue_.empty()) PlanSize();
    if ((model_.context == Context::Name || model_.context == Context::Size) && !queue_.empty()) {
      std::string press = queue_.back();
      queue_.pop_back();
      return press;
    }
    // Throws away what was planned for a dialog that has already closed, so the next name or size
    // starts with a fresh plan.
    queue_.clear();
    switch (model_.context) {
      case Context::Grid:
        ++gridKeys;
        return GridPress();
      case Context::Error:
        return RandomPress();
      default:
        return MenuPress();
    }
  }

  // Ctrl+S stands for keys: from the editor an Esc, the walk to "Save
  // picture" and Enter, and the picture's file name (when it is NAME.PIX
  // in the storm's folder, NAME 1 to 8 characters of ASCII 32 to 126),
  // with Enter when it is shorter than 8. Which file the picture belongs
  // to is the program's to say (editor.origin, which the title shows).
  std::vector<std::string> SaveAgainPresses() const {
    std::vector<std::string> presses;
    if (model_.context == Context::Grid) presses.push_back("\x1b");
    const int down = (2 - model_.menuItem + 6) % 6;
    if (down <= 3) presses.insert(presses.end(), static_cast<size_t>(down), "P");
    else presses.insert(presses.end(), static_cast<size_t>(6 - down), "H");
    presses.push_back("\r");
    if (!editor.origin || !editor.origin->inPictureFolder) return presses;
    const std::string& file = editor.origin->name;
    if (file.size() < 5 || file.size() > 12) return presses;
    std::string ending = file.substr(file.size() - 4);
    for (char& c : ending) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string stem = file.substr(0, file.size() - 4);
    for (const char c : stem)
      if (c < 32 || c > 126) return presses;
    if (ending != ".PIX") return presses;
    for (const char c : stem) presses.push_back(std::string(1, c));
    if (stem.size() < 8) presses.push_back("\r");
    return presses;
  }

  void Deliver(const std::string& press) {
    recent.push_back(press);
    if (recent.size() > 40) recent.erase(recent.begin());

    // Where undo acts, the 0 of Ctrl+Shift+Z is no pass of its own.
    if (press == Ext(scan::CtrlShiftZ) && (model_.context == Context::Menu || model_.context == Context::Grid)) {
      if (model_.context == Context::Menu) model_.Menu(press[1]);
      else model_.Grid(press[1]);
      return;
    }
    for (unsigned char ch : press) {
      // Ctrl+S, or the scan code 19 of an extended key (Alt+R), where it
      // acts. The screen when its Enter is taken is not the one now: the
      // walk and the Esc come between.
      if (ch == 19 && (model_.context == Context::Menu || model_.context == Context::Grid)) {
        commandScreenKnown_ = false;
        model_.mark.reset();  // before its Esc, which then leaves the editor
        for (const std::string& stand : SaveAgainPresses()) Deliver(stand);
        continue;
      }
      switch (model_.context) {
        case Context::Menu: {
          const bool enter = ch == 13;
          const int item = model_.menuItem;
          model_.Menu(ch);
          if (enter && item >= 1 && item <= 2 && commandScreenKnown_) beforeCommand_ = screen.pixels;
          if (enter && item == 5) ++sizeChanges;
          break;
        }
        case Context::Grid: model_.Grid(ch); break;
        case Context::Name:
          model_.Name(ch);
          if (model_.context == Context::Result) model_.fileName = Resolved(model_.fileName);
          break;
        case Context::Size: model_.Size(ch); break;
        case Context::Result:
          // Only a name holding a 0 leaves characters of its press behind,
          // and such a name cannot be opened. The message waits for a fresh
          // press: the rest of this one goes.
          SOAK_CHECK(model_.fileName.find('\0') != std::string::npos,
                     "characters left after the name " << Printable(model_.fileName));
          failureToCheck_ = true;  // once the program has taken the press
          model_.context = Context::Error;
          return;
        case Context::Error:
          // The whole press dismisses the message.
          model_.context = Context::Menu;
          return;
        case Context::Ended: SOAK_CHECK(false, "a key after Exit"); break;
      }
    }
  }

  // --- What the screen shows while the program waits ---------------------

  int Pixel(int x, int y) const {
    // -1 equals no colour, so a position off the screen fails a comparison instead of reading
    // outside the pixels.
    if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) return -1;
    return screen.pixels[static_cast<size_t>(y) * screen.width + x];
  }
  bool FilePanelRaised() const { return Pixel(465, 300) == 15; }
  // Column 370 is the bright middle of the panel's left pole, which starts at 366; its nine shades
  // are 1, 9, 9, 11, 15, and back down. Row 300 lies on the pole in every mode, including the
  // 350-line one.
  bool SizePanelRaised() const { return Pixel(370, 300) == 15; }
  // A failure's message stands in colour 12 where the question was.
  bool MessageShown() const {
    for (int y = 208; y < 228; ++y)
      for (int x = 350; x < 598; ++x)
        if (Pixel(x, y) == 12) return true;
    return false;
  }

  // Settles the outcome of the last command first and only then compares the screen, because the
  // expected panels and cells depend on whether that command worked.
  void Observe() {
    if (keys >= trace_)
      std::fprintf(stderr, "wait after %llu: context %d item %d size %dx%d cursor %d,%d file %d size %d\n",
                   static_cast<unsigned long long>(keys), static_cast<int>(model_.context), editor.menuItem,
                   editor.pictureWidth, editor.pictureHeight, editor.cursorCol, editor.cursorRow,
                   FilePanelRaised(), SizePanelRaised());
    const bool filePanel = FilePanelRaised();
    const bool sizePanel = SizePanelRaised();
    // The context is already Error here; Deliver set it when it met the leftover characters.
    if (failureToCheck_) {
      failureToCheck_ = false;
      CommandFailed();
    }
    if (model_.context == Context::Result) {
      // Two signs must agree: a failed command leaves the panel up with a message, a finished one
      // leaves neither.
      SOAK_CHECK(filePanel == MessageShown(), "panel raised without a message after the name");
      if (filePanel) {
        CommandFailed();
        model_.context = Context::Error;
      } else {
        CommandDone();
        model_.context = Context::Menu;
      }
    }
    const Context c = model_.context;
    SOAK_CHECK(filePanel == (c == Context::Name || c == Context::Error),
               "file panel " << (filePanel ? "raised" : "not raised") << " in context "
                             << static_cast<int>(c));
    SOAK_CHECK(sizePanel == (c == Context::Size), "size panel " << (sizePanel ? "raised" : "not raised"));
    if (c == Context::Name)
      SOAK_CHECK(!MessageShown(), "a message while the name is typed");
    CheckState();
    CheckCells();
  }

  void CheckState() {
    SOAK_CHECK(editor.menuItem >= 1 && editor.menuItem <= 6, "menuItem " << int(editor.menuItem));
    SOAK_CHECK(editor.colourStep == 1 || editor.colourStep == 5 || editor.colourStep == 10,
               "colourStep " << int(editor.colourStep));
    SOAK_CHECK(editor.activeColour >= 0 && editor.activeColour <= (editor.palette256 ? 255 : 15),
               "activeColour " << editor.activeColour);
    SOAK_CHECK(editor.nameField.size() == 8, "nameField of " << editor.nameField.size() << " characters");
    SOAK_CHECK(editor.menuItem == model_.menuItem, "menuItem " << int(editor.menuItem) << ", expected "
                                                               << model_.menuItem);
    SOAK_CHECK(editor.colourStep == model_.colourStep, "colourStep " << int(editor.colourStep)
                                                                     << ", expected " << model_.colourStep);
    SOAK_CHECK(editor.activeColour == model_.activeColour,
               "activeColour " << editor.activeColour << ", expected " << model_.activeColour);
    SOAK_CHECK(editor.palette256 == model_.palette256, "palette256");
    SOAK_CHECK(editor.pictureWidth == model_.width && editor.pictureHeight == model_.height,
               "size " << int(editor.pictureWidth) << "x" << int(editor.pictureHeight) << ", expected "
                       << model_.width << "x" << model_.height);
    SOAK_CHECK(editor.cursorCol == model_.col && editor.cursorRow == model_.row,
               "cursor " << int(editor.cursorCol) << "," << int(editor.cursorRow) << " in context " << static_cast<int>(model_.context) << ", expected "
                         << model_.col << "," << model_.row);
    SOAK_CHECK(editor.continuousPaint == model_.continuousPaint, "continuousPaint");
    SOAK_CHECK(editor.markSet == model_.mark.has_value(), "markSet " << editor.markSet);
    SOAK_CHECK(static_cast<int>(editor.mirror) == model_.mirror, "mirror " << static_cast<int>(editor.mirror)
                                                                          << ", expected " << model_.mirror);
    if (model_.context != Context::Grid) SOAK_CHECK(editor.cursorVisible, "cursorVisible outside the editor");
    SOAK_CHECK(!editor.pixFile || model_.context == Context::Name, "a file open between commands");
  }

  // Every cell shows its model colour, in its interior and its preview
  // pixel; exactly one cursor frame while the editor waits, none otherwise.
  void CheckCells() {
    int frames = 0;
    for (int r = 0; r < model_.gridHeight; ++r)
      for (int c = 0; c < model_.gridWidth; ++c) {
        const ScreenBox cell = CellInterior(c, r);
        const int x = cell.left - 1;
        const int y = cell.top - 1;
        const int want = model_.cells[static_cast<size_t>(r * model_.gridWidth + c)] & 0xFF;
        const int colour = Pixel(cell.left, cell.top);
        SOAK_CHECK(colour == want, "cell " << c << "," << r << " shows " << colour << ", expected " << want);
        const ScreenPoint preview = PreviewPixel(c, r);
        SOAK_CHECK(Pixel(preview.x, preview.y) == want, "preview of cell " << c << "," << r);
        const ScreenPoint sample = CellSamplePoint(c, r);
        const int corner = Pixel(sample.x, sample.y);
        if (corner == colour) continue;
        SOAK_CHECK(corner == (colour ^ 15), "cell " << c << "," << r << " broken");
        ++frames;
        for (int i = 2; i <= 8; ++i) {
          SOAK_CHECK(Pixel(x + i, y + 2) == (colour ^ 15) && Pixel(x + i, y + 8) == (colour ^ 15) &&
                         Pixel(x + 2, y + i) == (colour ^ 15) && Pixel(x + 8, y + i) == (colour ^ 15),
                     "broken frame on cell " << c << "," << r);
        }
        SOAK_CHECK(Pixel(x + 5, y + 5) == colour, "frame's inside on cell " << c << "," << r);
      }
    // The mark's frame on its cell and on no other.
    for (int r = 0; r < model_.gridHeight; ++r)
      for (int c = 0; c < model_.gridWidth; ++c) {
        const int colour = Pixel(CellInterior(c, r).left, CellInterior(c, r).top);
        const bool marked = model_.context == Context::Grid && model_.mark == tool_model::XY{c, r};
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx)
            if (dx != 0 || dy != 0)
              SOAK_CHECK(Pixel(kCellSize * c + 5 + dx, kCellSize * r + 5 + dy) == (marked ? colour ^ 15 : colour),
                         (marked ? "no mark on cell " : "a mark on cell ") << c << "," << r);
      }
    if (model_.context == Context::Grid) {
      SOAK_CHECK(frames == 1, frames << " cursor frames while the editor waits");
      const ScreenPoint sample = CellSamplePoint(model_.col, model_.row);
      const ScreenBox cell = CellInterior(model_.col, model_.row);
      SOAK_CHECK(Pixel(sample.x, sample.y) != Pixel(cell.left, cell.top),
                 "the frame is not on the cursor's cell");
      SOAK_CHECK(editor.lastCol == editor.cursorCol && editor.lastRow == editor.cursorRow, "lastCol/lastRow");
    } else {
      SOAK_CHECK(frames == 0, frames << " cursor frames outside the editor");
    }
  }

  // --- Files ---------------------------------------------------------------

  bool Representable(const std::string& name) const { return name.find('\0') == std::string::npos; }

  // The file a typed name stands for, as Load and Save look for it: as typed
  // when it is there, or the one file (not a folder) that matches it but for
  // the case of its letters. A storm makes no second file of one name, so
  // several never match.
  std::string Resolved(const std::string& name) const {
    // symlink_status does not follow links, so a link counts as present even if its target is
    // gone. A name holding a 0 is returned untouched, as it can name no file.
    if (!Representable(name) || fs::exists(fs::symlink_status(work_ / name))) return name;
    const auto upper = [](std::string text) {
      // Folds the letters a to z alone, whatever the locale. Typing "soak1" after SOAK1.PIX was
      // saved therefore finds SOAK1.PIX, and a save rewrites that file instead of adding one.
      for (char& c : text) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
      return text;
    };
    std::vector<std::string> matches;
    for (const auto& entry : fs::directory_iterator(work_)) {
      const std::string candidate = entry.path().filename().string();
      if (!entry.is_directory() && upper(candidate) == upper(name)) matches.push_back(candidate);
    }
    SOAK_CHECK(matches.size() <= 1, "several files match " << Printable(name));
    return matches.size() == 1 ? matches[0] : name;
  }

  void CommandDone() {
    commandScreenKnown_ = true;
    const std::string& name = model_.fileName;
    SOAK_CHECK(Representable(name), "a name holding a 0 was accepted");
    if (model_.save) {
      ++saves;
      SOAK_CHECK(name != "DIR.PIX", "saved over a directory");
      const std::string bytes = Bytes(work_ / name);
      // The file reads back to what the screen holds.
      PixFile file;
      file.bytes = bytes;
      PixPicture picture;
      SOAK_CHECK(ReadPixPicture(file, &picture), "saved file " << name << " does not read back");
      SOAK_CHECK(picture.width == model_.width && picture.height == model_.height,
                 "saved file " << name << " has another size");
      SOAK_CHECK(picture.cells.size() == static_cast<size_t>(model_.width * model_.height),
                 "saved file " << name << " has " << picture.cells.size() << " cells");
      for (int r = 0; r < model_.height; ++r)
        for (int c = 0; c < model_.width; ++c)
          SOAK_CHECK(picture.cells[static_cast<size_t>(r * model_.width + c)] ==
                         Pixel(CellSamplePoint(c, r).x, CellSamplePoint(c, r).y),
                     "saved file " << name << " differs from the screen at cell " << c << "," << r);
      saved_[name] = bytes;
    } else {
      ++loads;
      const auto it = saved_.find(name);
      SOAK_CHECK(it != saved_.end(), "loaded " << Printable(name) << ", which no save wrote");
      PixFile file;
      file.bytes = it->second;
      PixPicture picture;
      ReadPixPicture(file, &picture);
      const Model::Picture before = model_.Now();
      model_.width = model_.gridWidth = picture.width;
      model_.height = model_.gridHeight = picture.height;
      model_.cells.assign(picture.cells.begin(), picture.cells.end());
      model_.col = model_.row = 0;
      model_.Record(before);
    }
    CheckDirectories();
  }

  void CommandFailed() {
    ++failures;
    const std::string& name = model_.fileName;
    if (model_.save) {
      SOAK_CHECK(!Representable(name) || name == "DIR.PIX",
                 "saving " << Printable(name) << " failed");
    } else {
      SOAK_CHECK(saved_.find(name) == saved_.end(), "loading " << Printable(name) << " failed");
    }
    // Nothing of the picture went.
    const int w = screen.width;
    const bool known = commandScreenKnown_;
    commandScreenKnown_ = true;
    for (int y = 0; y < 206 && known; ++y)
      for (int x = 0; x < w; ++x)
        SOAK_CHECK(screen.pixels[static_cast<size_t>(y) * w + x] == beforeCommand_[static_cast<size_t>(y) * w + x],
                   "the screen changed at " << x << "," << y << " in a failed command");
    CheckDirectories();
  }

  // Only the files of the storm, each as it was last saved; nothing beside
  // the working directory.
  void CheckDirectories() {
    for (const auto& entry : fs::directory_iterator(root_))
      SOAK_CHECK(entry.path().filename() == "work", "file outside the working directory: " << entry.path());
    for (const auto& entry : fs::directory_iterator(work_)) {
      const std::string name = entry.path().filename().string();
      if (name == "DIR.PIX") {
        SOAK_CHECK(entry.is_directory(), "DIR.PIX replaced");
        continue;
      }
      const auto it = saved_.find(name);
      if (it == saved_.end()) {
        // Until a save replaces it, the damaged file is the one entry allowed without remembered
        // bytes.
        SOAK_CHECK(name == "BAD.PIX", "unexpected file " << Printable(name));
        continue;
      }
      SOAK_CHECK(Bytes(entry.path()) == it->second, "file " << Printable(name) << " changed");
    }
  }
};

TEST(Soak, RandomKeyStormKeepsEveryInvariant) {
  // A fixed default seed makes ordinary runs repeat the same storm; other storms need the
  // variable.
  const uint64_t seed = EnvNumber("PIXED_SOAK_SEED", 20240611);
  const uint64_t keys = EnvNumber("PIXED_SOAK_KEYS", kDefaultKeys);
  TempDir dir;
  Storm storm(seed, keys, dir.path());
  try {
    storm.Run();
  } catch (const SoakFailure& failure) {
    std::string last;
    for (const std::string& press : storm.recent) last += "[" + Printable(press) + "]";
    // The exception skipped the clean-up at the end of Storm::Run. The device must be unset here,
    // before storm is destroyed, or a pointer to it would remain.
    CloseGraph();
    SetDevice(nullptr);
    // The key count is enough to replay the failure: checks run before the budget test, so a storm
    // with exactly that many presses still reaches the failing wait.
    FAIL() << "seed " << seed << ", key press " << storm.keys << ": " << failure.what
           << "\nlast presses: " << last << "\nreplay: PIXED_SOAK_SEED=" << seed
           << " PIXED_SOAK_KEYS=" << storm.keys << " pixed_tests --gtest_filter='Soak.*'";
  }
  std::printf("soak: seed %llu, %llu key presses (%llu in the grid editor), %llu sessions, %llu saves, "
              "%llu loads, %llu failed commands, %llu size dialogs\n",
              static_cast<unsigned long long>(seed), static_cast<unsigned long long>(storm.keys),
              static_cast<unsigned long long>(storm.gridKeys),
              static_cast<unsigned long long>(storm.sessions), static_cast<unsigned long long>(storm.saves),
              static_cast<unsigned long long>(storm.loads), static_cast<unsigned long long>(storm.failures),
              static_cast<unsigned long long>(storm.sizeChanges));
  // Holds because StormOver is the only normal end and is thrown only once the budget is used up.
  EXPECT_EQ(storm.keys, keys);
}

}  // namespace
