#include "backends/terminal/text_console.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>

#include "backends/terminal/signals.h"
#include "graphics/keys.h"

namespace {

// How long the bytes of one key sequence may straggle after its Esc.
constexpr int kSequenceGapMs = 40;

bool StdoutIsTerminal() {
  static const bool tty = isatty(STDOUT_FILENO) == 1;
  return tty;
}

bool colourChanged = false;

// Raw mode for as long as it lives: no echo, no line buffering, no signals
// from the keyboard (Ctrl+C and Ctrl+Z arrive as bytes), no translation of
// Enter. Signals meanwhile leave the terminal as it was (see EnterRawMode).
class RawMode {
 public:
  RawMode() {
    struct termios cooked;
    if (tcgetattr(STDIN_FILENO, &cooked) != 0) return;
    suspend_ = cooked.c_cc[VSUSP];
    struct termios raw = cooked;
    raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ICANON | ISIG | IEXTEN);
    raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR | IGNCR | IXON);
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    active_ = EnterRawMode(cooked, raw);
  }
  ~RawMode() {
    if (active_) LeaveRawMode();
  }
  RawMode(const RawMode&) = delete;
  RawMode& operator=(const RawMode&) = delete;

  // Whether byte is the terminal's suspend character (Ctrl+Z), which the
  // terminal itself would have turned into SIGTSTP.
  bool Suspends(unsigned char byte) const {
    return active_ && suspend_ != _POSIX_VDISABLE && byte == suspend_;
  }

 private:
  bool active_ = false;
  cc_t suspend_ = _POSIX_VDISABLE;
};

// One byte from standard input; false at the end of the input or on an error.
bool ReadByte(unsigned char& byte) {
  for (;;) {
    const ssize_t n = read(STDIN_FILENO, &byte, 1);
    if (n == 1) return true;
    if (n < 0 && errno == EINTR) continue;
    return false;
  }
}

bool ByteWithin(int ms) {
  struct pollfd fd {STDIN_FILENO, POLLIN, 0};
  for (;;) {
    const int n = poll(&fd, 1, ms);
    if (n < 0 && errno == EINTR) continue;
    return n > 0;
  }
}

void Out(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stdout);
  std::fflush(stdout);
}

std::string FromScan(char scanCode) { return Extended(scanCode); }

// Cursor and function keys of the "Esc [ number ~" form.
std::string TildeKey(int number) {
  switch (number) {
    case 1: case 7: return FromScan(scan::Home);
    case 2: return FromScan(scan::Insert);
    case 3: return FromScan(scan::Delete);
    case 4: case 8: return FromScan(scan::End);
    case 5: return FromScan(scan::PgUp);
    case 6: return FromScan(scan::PgDn);
    case 11: return FromScan(scan::F1);
    case 12: return FromScan(scan::F2);
    case 13: return FromScan(scan::F3);
    case 14: return FromScan(scan::F4);
    case 15: return FromScan(scan::F5);
    case 17: return FromScan(scan::F6);
    case 18: return FromScan(scan::F7);
    case 19: return FromScan(scan::F8);
    case 20: return FromScan(scan::F9);
    case 21: return FromScan(scan::F10);
    case 23: return FromScan(scan::F11);
    case 24: return FromScan(scan::F12);
    default: return "";
  }
}

// Final letters shared by the "Esc [" and "Esc O" forms.
std::string LetterKey(char final) {
  switch (final) {
    case 'A': return FromScan(scan::Up);
    case 'B': return FromScan(scan::Down);
    case 'C': return FromScan(scan::Right);
    case 'D': return FromScan(scan::Left);
    case 'H': return FromScan(scan::Home);
    case 'F': return FromScan(scan::End);
    case 'P': return FromScan(scan::F1);
    case 'Q': return FromScan(scan::F2);
    case 'R': return FromScan(scan::F3);
    case 'S': return FromScan(scan::F4);
    default: return "";
  }
}

// The keypad in application mode ("Esc O" and a letter).
std::string KeypadKey(char final) {
  if (final >= 'p' && final <= 'y') return std::string(1, static_cast<char>('0' + (final - 'p')));
  switch (final) {
    case 'M': return std::string(1, kEnter);
    case 'k': return "+";
    case 'm': return "-";
    case 'j': return "*";
    case 'o': return "/";
    case 'n': return ".";
    default: return LetterKey(final);
  }
}

}  // namespace

bool TerminalSequenceComplete(std::string_view s) {
  if (s.size() < 2) return false;
  if (s[1] == 'O') return s.size() >= 3;
  if (s[1] != '[') return true;
  if (s.size() == 2) return false;
  // "Esc [ [ A": the Linux console's F1 to F5.
  if (s[2] == '[') return s.size() >= 4;
  const unsigned char last = static_cast<unsigned char>(s.back());
  return s.size() > 2 && last >= 0x40 && last <= 0x7E;
}

std::string DecodeTerminalKey(std::string_view s, bool& breakRequest) {
  breakRequest = false;
  if (s.empty()) return "";
  if (s.size() == 1) {
    const char c = s[0];
    if (c == 3) {
      breakRequest = true;
      return "";
    }
    if (c == 127) return std::string(1, kBackspace);
    return std::string(1, c);
  }
  if (s[0] != kEsc) return "";
  if (s.size() == 2) {
    if (s[1] == kEsc) return std::string(1, kEsc);
    if (auto scanCode = AltScanCode(s[1])) return FromScan(*scanCode);
    return "";
  }
  if (s[1] == 'O') return s.size() == 3 ? KeypadKey(s[2]) : "";
  if (s[1] != '[') return "";
  if (s[2] == '[') {
    if (s.size() == 4 && s[3] >= 'A' && s[3] <= 'E') return TildeKey(11 + (s[3] - 'A'));
    return "";
  }
  const char final = s.back();
  // Parameters: digits and ';'; only the first number counts (the others
  // are modifiers, which make no difference here).
  int first = 0;
  bool inFirst = true;
  for (size_t i = 2; i + 1 < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9') {
      if (inFirst && first < 1000) first = first * 10 + (s[i] - '0');
    } else if (s[i] == ';') {
      inFirst = false;
    } else {
      return "";
    }
  }
  if (final == '~') return TildeKey(first);
  return LetterKey(final);
}

void TerminalClear() {
  if (StdoutIsTerminal()) Out("\x1b[2J\x1b[H");
}

void TerminalCursor(int column, int row) {
  if (!StdoutIsTerminal()) return;
  int columns = 80;
  int rows = 25;
  struct winsize size {};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    columns = size.ws_col;
    rows = size.ws_row;
  }
  if (column < 1 || row < 1 || column > columns || row > rows) return;
  Out("\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H");
}

void TerminalColour(int colour) {
  if (!StdoutIsTerminal()) return;
  // Text colour numbers run blue, green, cyan, red; ANSI's run red, green, yellow, blue.
  static const int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  colour &= 15;
  const int code = colour < 8 ? 30 + kAnsi[colour] : 90 + kAnsi[colour - 8];
  colourChanged = true;
  TerminalColoursChanged(true);
  Out("\x1b[" + std::to_string(code) + "m");
}

void TerminalWrite(const std::string& text) { Out(text); }

void TerminalErrorWrite(const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fflush(stderr);
}

void TerminalRestore() {
  if (colourChanged && StdoutIsTerminal()) Out("\x1b[0m");
  colourChanged = false;
  TerminalColoursChanged(false);
}

bool TerminalWaitKey(std::string& keys) {
  std::fflush(stdout);
  if (isatty(STDIN_FILENO) != 1) {
    // Not a terminal: bytes as they come; the end of the input is a break.
    unsigned char byte;
    if (!ReadByte(byte)) return false;
    keys.push_back(static_cast<char>(byte));
    return true;
  }
  RawMode raw;
  for (;;) {
    unsigned char byte;
    if (!ReadByte(byte)) return false;
    if (raw.Suspends(byte)) {
      // Stops the foreground job as the key does in any terminal program:
      // the terminal's mode is put back meanwhile, raw again after fg, and
      // the menu waits on for its key. Ignored where nobody could continue
      // it (no job control).
      kill(0, SIGTSTP);
      continue;
    }
    std::string sequence(1, static_cast<char>(byte));
    if (byte == static_cast<unsigned char>(kEsc)) {
      while (!TerminalSequenceComplete(sequence) && sequence.size() < 16 &&
             ByteWithin(kSequenceGapMs)) {
        if (!ReadByte(byte)) break;
        sequence.push_back(static_cast<char>(byte));
      }
    }
    bool breakRequest = false;
    const std::string chars = DecodeTerminalKey(sequence, breakRequest);
    if (breakRequest) return false;
    if (!chars.empty()) {
      keys += chars;
      return true;
    }
    // An unknown sequence: no key; wait for the next one.
  }
}
