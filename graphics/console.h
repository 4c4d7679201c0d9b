// Text console, keyboard, pauses, command line and the end of the program.
#pragma once

#include <optional>
#include <string>

#include "graphics/pointer.h"

void ClearTextScreen();
void SetTextCursor(int column, int row);
void SetTextColour(int colour);
void WriteTextLine(const std::string& text);
// One line on standard error (the device's error stream): text and a
// newline.
void ErrorLine(const std::string& text);
// The title of the screen's window (the page's document title).
void SetScreenTitle(const std::string& title);
// Whether the screen shows the editor's status in words (the window's
// title does), and the status to show.
bool ScreenShowsStatus();
void ShowScreenStatus(const std::string& status);
// Whether the screen takes the editor's sentences, and one to take.
struct Sentence;
bool ScreenNarrates();
void SayOnScreen(const Sentence& sentence);
// Hands the rows drawn since the last present to the device: everything
// drawn so far goes on the screen. Key waits and pauses do it first.
void PresentScreen();
// The same in the middle of a long drawing, and a device that can show it
// without the program waiting starts on it now (ScreenDevice::BeginShowing).
void PresentScreenSoon();
// One character per call; an extended key gives 0, then its scan code on
// the next call, which does not wait.
char ReadKeyChar();
// One input of the waits that take the pointer (the main menu and the grid
// editor): a key character, or a pointer event.
struct Input {
  char key = 0;
  std::optional<PointerEvent> pointer;
};
// Like ReadKeyChar, but a pointer event that comes first is handed out too.
// Every other wait reads keys only, and a pointer event there is dropped.
Input ReadInput();
// Inputs that the next reads hand out, in order, before the device is
// asked, with no wait: how a pointer action stands in for the keys it
// means. ReadKeyChar passes over a queued pointer event.
void QueueKeys(const std::string& keys);
void QueuePointer(const PointerEvent& event);
// Drops what is left of a key press already begun (the scan code after an
// extended key's 0), so that the next ReadKeyChar waits for a fresh one.
void DropRestOfKeyPress();
// The next character of a key press already begun (0 to 255), without
// taking it, or -1 when the next ReadKeyChar would wait.
int PendingKeyChar();
void DelayMs(unsigned ms);
std::string FirstArgument();
// The first word as it was given, whole (it may be a picture's path).
std::string FirstArgumentAsGiven();
// The word after the mode word, whole: a picture to open at start-up (any
// path), or empty.
std::string PictureArgument();
[[noreturn]] void Terminate(int exitCode);
// "Runtime error NNN at LOCATION." on standard error, then the end of the
// program with that code.
[[noreturn]] void RuntimeError(int code, const std::string& location);

// Exit code after a break request (Ctrl+Break, Ctrl+C, the window closed).
constexpr int kBreakExitCode = 130;

// Thrown by Terminate and caught by the program's entry, so that a whole run
// can be driven in-process.
struct ProgramEnd {
  int exitCode;
};

// The program's entry, as a device's main hands it over.
using ProgramEntryFunction = int (*)(int, const char* const*);
// Runs entry on the device set and returns its exit code; an exception that
// escapes it is reported on standard error ("pixed: " and what it says) and
// ends the run with exit code 1.
int RunProgram(int argc, const char* const* argv, ProgramEntryFunction entry);

// Command line of the run, set by the program's entry.
void SetCommandLine(int argc, const char* const* argv);
// Forgets keys left over from an earlier run (tests run many in a process).
void ResetKeyboard();

// Progress trace for test rigs that drive the real program: when the
// environment variable PIXED_TRACE_FD names an open descriptor, every key
// wait and every pause writes one line to it, after the screen was handed
// to the device:
//   "key-wait N"       a key press (or, in the main menu and the grid
//                      editor, a pointer event) is awaited, N presses and
//                      pointer events having been read;
//   "pause K MS"       the K-th pause since the last key wait, MS long.
// A rig waits on these lines instead of sleeping. The descriptor is read
// from the environment on first use; SetTraceDescriptor replaces it (-1:
// no trace).
void SetTraceDescriptor(int fd);
