/*
 * Passes text, key waits, pauses and screen updates on to the one device given to SetDevice, which
 * must be set first. Drawing is shown lazily: ReadKeyChar and DelayMs present the dirty rows
 * before they wait. A key press can hold several characters, and pendingKeys hands them out one
 * per call. Terminate ends the program by throwing, so destructors run on the way out.
 */
#include "platform/console.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <unistd.h>

#include "platform/device.h"
#include "platform/framebuffer.h"

namespace {

Device* currentDevice = nullptr;
std::string pendingKeys;  // characters of a key press not yet handed out
std::string firstArgument;
std::string firstArgumentAsGiven;
std::string pictureArgument;

// The progress trace: not yet looked up, off, or a descriptor.
constexpr int kTraceUnknown = -2;
int traceFd = kTraceUnknown;
unsigned long keyPressesRead = 0;
unsigned long pausesSinceKey = 0;

int TraceFd() {
  // The result starts as -1 so that the environment is read once, whatever it holds. Only a whole
  // decimal number from 0 to 1023 counts: "7" turns the trace on, "7x" and "" leave it off.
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
  // Call only after Tracing() said yes. Setting -1 and not kTraceUnknown keeps the next call from
  // looking the descriptor up again.
  if (::write(traceFd, line.data(), line.size()) < 0) traceFd = -1;
}

// Words end at blanks and control characters.
std::string FirstWord(const char* text) {
  std::string word;
  // Unsigned, so that bytes from 128 up belong to a word even where char is signed.
  const auto* p = reinterpret_cast<const unsigned char*>(text);
  while (*p != 0 && *p <= 32) ++p;
  while (*p > 32) word.push_back(static_cast<char>(*p++));
  return word;
}

}  // namespace

Device& CurrentDevice() {
  if (currentDevice == nullptr) {
    // A fault of the program, not of its input: nothing can be shown.
    std::fputs("pixed: internal error: a drawing or console call came before SetDevice\n", stderr);
    std::abort();
  }
  return *currentDevice;
}
void SetDevice(Device* device) { currentDevice = device; }

void PresentScreen() {
  // A top below the bottom row means nothing is dirty; 1 and 0, set after the present, are that
  // empty range. The device reads the range, so it must not be reset earlier.
  if (!screen.open || screen.dirtyTop > screen.dirtyBottom) return;
  CurrentDevice().Present(screen);
  screen.dirtyTop = 1;
  screen.dirtyBottom = 0;
}

void SetCommandLine(int argc, const char* const* argv) {
  firstArgumentAsGiven = argc > 1 && argv[1] != nullptr ? std::string(argv[1]) : std::string();
  firstArgument = FirstWord(firstArgumentAsGiven.c_str());
  pictureArgument = argc > 2 && argv[2] != nullptr ? std::string(argv[2]) : std::string();
}

void ResetKeyboard() {
  pendingKeys.clear();
  keyPressesRead = 0;
  pausesSinceKey = 0;
}

// Takes the place of the environment's value. A negative fd turns the trace off, except
// kTraceUnknown, which brings the lookup back.
void SetTraceDescriptor(int fd) { traceFd = fd; }

void ClearTextScreen() { CurrentDevice().ConsoleClear(); }
void SetTextCursor(int column, int row) { CurrentDevice().ConsoleCursor(column, row); }
void SetTextColour(int colour) { CurrentDevice().ConsoleColour(colour); }
void WriteTextLine(const std::string& text) { CurrentDevice().ConsoleWrite(text + "\n"); }

char ReadKeyChar() {
  // Only an empty queue waits. An Up press arrives as 0 and 'H': the first call waits and returns
  // 0, the second returns 'H' with no present, wait or trace line.
  if (pendingKeys.empty()) {
    PresentScreen();
    if (Tracing()) TraceLine("key-wait " + std::to_string(keyPressesRead) + "\n");
    pausesSinceKey = 0;
    bool ok = screen.open ? CurrentDevice().WaitScreenKey(pendingKeys)
                          : CurrentDevice().WaitConsoleKey(pendingKeys);
    // Terminate throws, so front() below is never reached with an empty queue.
    if (!ok || pendingKeys.empty()) {
      pendingKeys.clear();
      Terminate(kBreakExitCode);
    }
    ++keyPressesRead;
  }
  const char key = pendingKeys.front();
  pendingKeys.erase(0, 1);
  return key;
}

void DropRestOfKeyPress() { pendingKeys.clear(); }

void DelayMs(unsigned ms) {
  // A pause of 0 neither presents nor counts, so it leaves no trace line.
  if (ms == 0) return;
  PresentScreen();
  ++pausesSinceKey;
  if (Tracing()) TraceLine("pause " + std::to_string(pausesSinceKey) + " " + std::to_string(ms) + "\n");
  CurrentDevice().Delay(ms);
}

std::string FirstArgument() { return firstArgument; }
std::string FirstArgumentAsGiven() { return firstArgumentAsGiven; }
std::string PictureArgument() { return pictureArgument; }

void Terminate(int exitCode) { throw ProgramEnd{exitCode}; }

void RuntimeError(int code, const std::string& location) {
  char digits[8];
  // At least three digits are shown, 5 as "005" and 1003 as "003", while Terminate gets the code
  // unchanged.
  std::snprintf(digits, sizeof digits, "%03d", code % 1000);
  CurrentDevice().ErrorWrite(std::string("Runtime error ") + digits + " at " + location + ".\n");
  Terminate(code);
}

// Gives entry's own result, or 1 after a std::exception; anything else thrown goes on to the
// caller.
int RunProgram(int argc, const char* const* argv, ProgramEntryFunction entry) {
  try {
    return entry(argc, argv);
  } catch (const std::exception& error) {
    CurrentDevice().ErrorWrite(std::string("pixed: ") + error.what() + "\n");
  }
  return 1;
}
