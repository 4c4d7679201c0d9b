#include "kit/keymap.h"

#include "graphics/keys.h"

namespace {

struct KeyRow {
  PcKey key;
  char character;  // a character key: what it delivers; 0: an extended key
  char scanCode;   // an extended key: its scan code
};

// Keys that deliver the same whatever the modifiers.
constexpr KeyRow kFixed[] = {
    {PcKey::F1, 0, scan::F1},         {PcKey::F2, 0, scan::F2},
    {PcKey::F3, 0, scan::F3},         {PcKey::F4, 0, scan::F4},
    {PcKey::F5, 0, scan::F5},         {PcKey::F6, 0, scan::F6},
    {PcKey::F7, 0, scan::F7},         {PcKey::F8, 0, scan::F8},
    {PcKey::F9, 0, scan::F9},         {PcKey::F10, 0, scan::F10},
    {PcKey::F11, 0, scan::F11},       {PcKey::F12, 0, scan::F12},
    {PcKey::Up, 0, scan::Up},         {PcKey::Down, 0, scan::Down},
    {PcKey::Left, 0, scan::Left},     {PcKey::Right, 0, scan::Right},
    {PcKey::Home, 0, scan::Home},     {PcKey::End, 0, scan::End},
    {PcKey::PageUp, 0, scan::PgUp},   {PcKey::PageDown, 0, scan::PgDn},
    {PcKey::Insert, 0, scan::Insert}, {PcKey::Delete, 0, scan::Delete},
    {PcKey::Enter, kEnter, 0},        {PcKey::PadEnter, kEnter, 0},
    {PcKey::Escape, kEsc, 0},         {PcKey::Backspace, kBackspace, 0},
    {PcKey::Tab, kTab, 0},            {PcKey::PadPlus, '+', 0},
    {PcKey::PadMinus, '-', 0},        {PcKey::PadMultiply, '*', 0},
    {PcKey::PadDivide, '/', 0},
};

// The keypad's digit block: digits with Num Lock on, the cursor keys with
// it off (the 5 then gives nothing).
struct PadRow {
  PcKey key;
  char digit;
  char scanCode;  // 0: none
};

constexpr PadRow kPad[] = {
    {PcKey::Pad0, '0', scan::Insert}, {PcKey::Pad1, '1', scan::End},
    {PcKey::Pad2, '2', scan::Down},   {PcKey::Pad3, '3', scan::PgDn},
    {PcKey::Pad4, '4', scan::Left},   {PcKey::Pad5, '5', 0},
    {PcKey::Pad6, '6', scan::Right},  {PcKey::Pad7, '7', scan::Home},
    {PcKey::Pad8, '8', scan::Up},     {PcKey::Pad9, '9', scan::PgUp},
    {PcKey::PadPoint, '.', scan::Delete},
};

KeyPress Chars(char c) { return KeyPress{std::string(1, c), false}; }
KeyPress Ext(char scanCode) { return KeyPress{Extended(scanCode), false}; }

}  // namespace

bool TranslateKeyDown(const KeyDownEvent& event, std::vector<KeyPress>& presses) {
  const bool ctrl = !event.altGr && event.ctrl;
  const bool alt = !event.altGr && event.alt;
  const char c = event.letterOrDigit;
  const bool letter = c >= 'a' && c <= 'z';
  const bool digit = c >= '0' && c <= '9';

  if ((event.key == PcKey::Pause && ctrl) || (ctrl && c == 'c')) {
    presses.push_back(KeyPress{"", true});
    return true;
  }
  for (const KeyRow& row : kFixed) {
    if (row.key != event.key) continue;
    presses.push_back(row.character != 0 ? Chars(row.character) : Ext(row.scanCode));
    return true;
  }
  for (const PadRow& pad : kPad) {
    if (pad.key != event.key) continue;
    if (event.numLock) {
      presses.push_back(Chars(pad.digit));
    } else if (pad.scanCode != 0) {
      presses.push_back(Ext(pad.scanCode));
    }
    return true;
  }
  if (ctrl && !alt && c == 'z' && event.shift) {
    // Redo: an extended key of its own, where Ctrl+Z alone is undo (26).
    presses.push_back(Ext(scan::CtrlShiftZ));
  } else if (ctrl && !alt && letter) {
    presses.push_back(Chars(static_cast<char>(c - 'a' + 1)));
  } else if (alt && !ctrl && (letter || digit)) {
    if (auto scanCode = AltScanCode(c)) presses.push_back(Ext(*scanCode));
  }
  // Any other key types its character, unless it was part of a chord.
  return ctrl || alt;
}

void TranslateTypedText(const char* text, std::vector<KeyPress>& presses) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    if (*p >= 32 && *p < 127) presses.push_back(Chars(static_cast<char>(*p)));
  }
}
