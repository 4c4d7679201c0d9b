#include "graphics/keys.h"

#include <cctype>
#include <cstring>

namespace {

struct Named {
  const char* name;
  const char* chars;  // a single character, or empty for an extended key
  char scanCode;
};

const Named kNamed[] = {
    {"Enter", "\r", 0},   {"Esc", "\x1b", 0},  {"BS", "\b", 0},         {"Tab", "\t", 0},
    {"Space", " ", 0},    {"F1", "", scan::F1}, {"F2", "", scan::F2},   {"F3", "", scan::F3},
    {"F4", "", scan::F4}, {"F5", "", scan::F5}, {"F6", "", scan::F6},   {"F7", "", scan::F7},
    {"F8", "", scan::F8}, {"F9", "", scan::F9}, {"F10", "", scan::F10}, {"F11", "", scan::F11},
    {"F12", "", scan::F12}, {"Up", "", scan::Up}, {"Down", "", scan::Down},
    {"Left", "", scan::Left}, {"Right", "", scan::Right}, {"Home", "", scan::Home},
    {"End", "", scan::End}, {"PgUp", "", scan::PgUp}, {"PgDn", "", scan::PgDn},
    {"Ins", "", scan::Insert}, {"Del", "", scan::Delete},
    {"Ctrl+Z", "\x1a", 0}, {"Ctrl+Y", "\x19", 0}, {"Ctrl+Shift+Z", "", scan::CtrlShiftZ},
    {"Cmd+Z", "\x1a", 0}, {"Cmd+Shift+Z", "", scan::CtrlShiftZ},
};

// Scan codes of the letter and digit keys of a PC keyboard.
const char kLetterScan[26] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                              49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};

}  // namespace

std::optional<char> AltScanCode(char c) {
  const unsigned char u = static_cast<unsigned char>(std::toupper(static_cast<unsigned char>(c)));
  if (u >= 'A' && u <= 'Z') return kLetterScan[u - 'A'];
  if (u >= '1' && u <= '9') return static_cast<char>(120 + (u - '1'));
  if (u == '0') return static_cast<char>(129);
  return std::nullopt;
}

std::optional<std::string> NamedKey(const std::string& name) {
  if (name.size() == 5 && name.compare(0, 4, "Alt+") == 0) {
    if (auto code = AltScanCode(name[4])) return Extended(*code);
    return std::nullopt;
  }
  for (const Named& key : kNamed) {
    if (name == key.name) {
      return key.chars[0] != 0 ? std::string(key.chars) : Extended(key.scanCode);
    }
  }
  return std::nullopt;
}
