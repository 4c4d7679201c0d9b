/*
 * Connects the program to the device set with SetDevice: text, titles and drawn rows go out to it,
 * and key presses and pointer events come back through one queue. The read functions take from
 * that queue and ask the device only once it has nothing for them, presenting the screen first so
 * that the user sees what a key is awaited on. Queue and trace counters belong to the process and
 * outlast a run unless ResetKeyboard is called. Terminate ends a run by throwing, so a catch-all
 * handler on the way would swallow it.
 */
#include "graphics/console.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <exception>
#include <unistd.h>

#include "graphics/device.h"
#include "graphics/framebuffer.h"

namespace {

ScreenDevice* currentScreen = nullptr;
TextConsole* currentConsole = nullptr;
// Characters of a key press not yet handed out, the pointer event just
// taken, and what a pointer action queued.
std::deque<Input> pending;
std::string firstArgument;
std::string firstArgumentAsGiven;
std::string pictureArgument;

// The progress trace: not yet looked up, off, or a descriptor.
constexpr int kTraceUnknown = -2;
int traceFd = kTraceUnknown;
unsigned long keyPressesRead = 0;
unsigned long pausesSinceKey = 0;

// Looks the variable up once and remembers the answer. Off (-1) is stored before parsing, so
// anything but a whole number from 0 to 1023 leaves tracing off: "7" gives 7, while "7x" and
// "1024" do not count.
int TraceFd() {
  if (traceFd == kTraceUnknown) {
    traceFd = -1;
    if (const char* value = std::getenv("PIXED_TRACE_FD")) {
      char* end = nullptr;
      const long fd = std::strtol(value, &end, 10);
      if (end != value && *end == '\0' && fd >= 0 && fd < 1024) traceFd = static_cast<int>(fd);
    }
  }
  return traceFd;
}

bool Tracing() { return TraceFd() >= 0; }

// One whole line in one write, so that a reader never sees half of it. A
// descriptor that cannot be written is given up.
void TraceLine(const std::string& line) {
  // Uses traceFd as it stands, so callers check Tracing() first; before the lookup it is still -2,
  // and the failed write would turn tracing off.
  if (::write(traceFd, line.data(), line.size()) < 0) traceFd = -1;
}

// Words end at blanks and control characters.
std::string FirstWord(const char* text) {
  std::string word;
  // Read as unsigned, bytes from 128 up belong to words; as negative chars they would count as
  // blanks and cut a name short.
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0 && *p <= 32) ++p;
  while (*p > 32) word.push_back(static_cast<char>(*p++));
  return word;
}

}  // namespace

namespace {

// A fault of the program, not of its input: nothing can be shown.
[[noreturn]] void NoDevice() {
  std::fputs("pixed: internal error: a drawing or console call came before SetDevice\n", stderr);
  std::abort();
}

}  // namespace

ScreenDevice& CurrentScreen() {
  if (currentScreen == nullptr) NoDevice();
  return *currentScreen;
}
TextConsole& CurrentConsole() {
  if (currentConsole == nullptr) NoDevice();
  return *currentConsole;
}
void SetDevice(ScreenDevice* screenDevice, TextConsole* console) {
  currentScreen = screenDevice;
  currentConsole = console;
}

void PresentScreen() {
  if (!screen.open || screen.dirtyTop > screen.dirtyBottom) return;
  // Left starts past the last column and right before the first, so the first changed row replaces
  // both: spans 10..20 and 5..12 give 5..20.
  ScreenChange change{screen.dirtyTop, screen.dirtyBottom, screen.width, -1};
  for (int y = change.top; y <= change.bottom; ++y) {
    const Span& span = screen.changed[static_cast<size_t>(y)];
    if (span.left > span.right) continue;
    change.left = std::min(change.left, span.left);
    change.right = std::max(change.right, span.right);
  }
  CurrentScreen().Present(screen, change);
  // Comes after Present because the device may read each row's span from screen.changed during the
  // call.
  ForgetChanges();
}

void PresentScreenSoon() {
  if (!screen.open) return;
  PresentScreen();
  // Called even when nothing new was drawn: rows from an earlier present may still be waiting to
  // be shown.
  CurrentScreen().BeginShowing();
}

void SetCommandLine(int argc, const char* const* argv) {
  firstArgumentAsGiven = argc > 1 && argv[1] != nullptr ? std::string(argv[1]) : std::string();
  firstArgument = FirstWord(firstArgumentAsGiven.c_str());
  pictureArgument = argc > 2 && argv[2] != nullptr ? std::string(argv[2]) : std::string();
}

void ResetKeyboard() {
  pending.clear();
  keyPressesRead = 0;
  pausesSinceKey = 0;
}

void SetTraceDescriptor(int fd) { traceFd = fd; }

void ClearTextScreen() { CurrentConsole().Clear(); }
void SetTextCursor(int column, int row) { CurrentConsole().Cursor(column, row); }
void SetTextColour(int colour) { CurrentConsole().Colour(colour); }
void WriteTextLine(const std::string& text) { CurrentConsole().Write(text + "\n"); }
void SetScreenTitle(const std::string& title) { CurrentScreen().SetTitle(title); }

bool ScreenShowsStatus() { return currentScreen != nullptr && currentScreen->ShowsStatus(); }

void ShowScreenStatus(const std::string& status) { CurrentScreen().ShowStatus(status); }

bool ScreenNarrates() { return currentScreen != nullptr && currentScreen->Narrates(); }

void SayOnScreen(const Sentence& sentence) { CurrentScreen().Say(sentence); }

namespace {

// Waits for the device's next key press (or, when pointer is set, pointer
// event) and queues it; a break request ends the program.
void WaitForInput(bool pointer) {
  PresentScreen();
  if (Tracing()) TraceLine("key-wait " + std::to_string(keyPressesRead) + "\n");
  pausesSinceKey = 0;
  std::string keys;
  std::optional<PointerEvent> event;
  const bool ok = !screen.open ? CurrentConsole().WaitKey(keys)
                  : pointer    ? CurrentScreen().WaitScreenInput(keys, event)
                               : CurrentScreen().WaitScreenKey(keys);
  // A wait that brought neither a key nor an event counts as a break too. The readers rely on
  // this: after a normal return pending holds an input, so front() is valid.
  if (!ok || (keys.empty() && !event)) Terminate(kBreakExitCode);
  ++keyPressesRead;
  if (event) pending.push_back(Input{0, event});
  for (char key : keys) pending.push_back(Input{key, std::nullopt});
}

}  // namespace

// Pointer events at the front go before the queue is tested, so a queue of nothing else leads to a
// wait. For an extended key 0, 72 the first call returns 0 and the second 72 at once.
char ReadKeyChar() {
  while (!pending.empty() && pending.front().pointer) pending.pop_front();
  if (pending.empty()) WaitForInput(false);
  const char key = pending.front().key;
  pending.pop_front();
  return key;
}

Input ReadInput() {
  if (pending.empty()) WaitForInput(true);
  const Input input = pending.front();
  pending.pop_front();
  return input;
}

void QueueKeys(const std::string& keys) {
  for (char key : keys) pending.push_back(Input{key, std::nullopt});
}

void QueuePointer(const PointerEvent& event) { pending.push_back(Input{0, event}); }

void DropRestOfKeyPress() { pending.clear(); }

int PendingKeyChar() {
  if (pending.empty() || pending.front().pointer) return -1;
  // The cast keeps character 255 apart from the -1 for nothing pending, where char is signed.
  return static_cast<unsigned char>(pending.front().key);
}

void DelayMs(unsigned ms) {
  if (ms == 0) return;
  PresentScreen();
  ++pausesSinceKey;
  if (Tracing()) TraceLine("pause " + std::to_string(pausesSinceKey) + " " + std::to_string(ms) + "\n");
  CurrentScreen().Delay(ms);
}

std::string FirstArgument() { return firstArgument; }
std::string FirstArgumentAsGiven() { return firstArgumentAsGiven; }
std::string PictureArgument() { return pictureArgument; }

void ErrorLine(const std::string& text) { CurrentConsole().ErrorWrite(text + "\n"); }

void Terminate(int exitCode) { throw ProgramEnd{exitCode}; }

void RuntimeError(int code, const std::string& location) {
  char digits[8];
  // At most three digits are printed, but Terminate gets the full code: 5 and 1005 both show as
  // 005.
  std::snprintf(digits, sizeof digits, "%03d", code % 1000);
  CurrentConsole().ErrorWrite(std::string("Runtime error ") + digits + " at " + location + ".\n");
  Terminate(code);
}

int RunProgram(int argc, const char* const* argv, ProgramEntryFunction entry) {
  try {
    // ProgramEnd is not a std::exception, so one that entry leaves uncaught passes through to
    // RunProgram's caller.
    return entry(argc, argv);
  } catch (const std::exception& error) {
    CurrentConsole().ErrorWrite(std::string("pixed: ") + error.what() + "\n");
  }
  return 1;
}
