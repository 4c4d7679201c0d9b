// Scan codes of the extended keys, as the second character of a key press.
#pragma once

#include <optional>
#include <string>

namespace scan {
constexpr char F1 = 59, F2 = 60, F3 = 61, F4 = 62, F5 = 63, F6 = 64, F7 = 65, F8 = 66, F9 = 67,
               F10 = 68, F11 = char(133), F12 = char(134);
constexpr char Home = 71, Up = 72, PgUp = 73, Left = 75, Right = 77, End = 79, Down = 80,
               PgDn = 81, Insert = 82, Delete = 83;
// Ctrl+Shift+Z (redo): a code no other key delivers, and above the
// characters that can be typed.
constexpr char CtrlShiftZ = char(150);
}  // namespace scan

constexpr char kEnter = 13, kEsc = 27, kBackspace = 8, kTab = 9;

// The characters of one extended key press: 0, then the scan code.
inline std::string Extended(char scanCode) { return std::string(1, '\0') + scanCode; }

// Scan code of the key that carries an Alt+letter or Alt+digit, if any.
std::optional<char> AltScanCode(char letterOrDigit);

// The characters a named key delivers ("Up", "F1", "Enter", "Esc", "BS",
// "Tab", "Alt+B", ...), or nothing for an unknown name.
std::optional<std::string> NamedKey(const std::string& name);
