#include "backends/web/web_keys.h"

#include <string_view>

namespace {

struct WebKeyRow {
  const char* code;
  PcKey key;
};

// The browser's names (KeyboardEvent.code) of the keys the shared key map knows.
constexpr WebKeyRow kWebKeys[] = {
    {"F1", PcKey::F1},
    {"F2", PcKey::F2},
    {"F3", PcKey::F3},
    {"F4", PcKey::F4},
    {"F5", PcKey::F5},
    {"F6", PcKey::F6},
    {"F7", PcKey::F7},
    {"F8", PcKey::F8},
    {"F9", PcKey::F9},
    {"F10", PcKey::F10},
    {"F11", PcKey::F11},
    {"F12", PcKey::F12},
    {"ArrowUp", PcKey::Up},
    {"ArrowDown", PcKey::Down},
    {"ArrowLeft", PcKey::Left},
    {"ArrowRight", PcKey::Right},
    {"Home", PcKey::Home},
    {"End", PcKey::End},
    {"PageUp", PcKey::PageUp},
    {"PageDown", PcKey::PageDown},
    {"Insert", PcKey::Insert},
    {"Delete", PcKey::Delete},
    {"Enter", PcKey::Enter},
    {"Escape", PcKey::Escape},
    {"Backspace", PcKey::Backspace},
    {"Tab", PcKey::Tab},
    {"Pause", PcKey::Pause},
    {"NumpadEnter", PcKey::PadEnter},
    {"NumpadAdd", PcKey::PadPlus},
    {"NumpadSubtract", PcKey::PadMinus},
    {"NumpadMultiply", PcKey::PadMultiply},
    {"NumpadDivide", PcKey::PadDivide},
    {"Numpad0", PcKey::Pad0},
    {"Numpad1", PcKey::Pad1},
    {"Numpad2", PcKey::Pad2},
    {"Numpad3", PcKey::Pad3},
    {"Numpad4", PcKey::Pad4},
    {"Numpad5", PcKey::Pad5},
    {"Numpad6", PcKey::Pad6},
    {"Numpad7", PcKey::Pad7},
    {"Numpad8", PcKey::Pad8},
    {"Numpad9", PcKey::Pad9},
    {"NumpadDecimal", PcKey::PadPoint},
};

PcKey WebPcKey(const std::string& code) {
  for (const WebKeyRow& row : kWebKeys) {
    if (code == row.code) return row.key;
  }
  return PcKey::Other;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool LetterOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// The letter or digit the key makes in the layout; with Alt held some
// systems report another character, and then the key's position counts.
char LayoutLetterOrDigit(const WebKeyEvent& event) {
  if (event.key.size() == 1 && LetterOrDigit(Lower(event.key[0]))) return Lower(event.key[0]);
  if (event.code.size() == 4 && event.code.compare(0, 3, "Key") == 0) return Lower(event.code[3]);
  if (event.code.size() == 6 && event.code.compare(0, 5, "Digit") == 0) return event.code[5];
  return 0;
}

// Cmd+Z, Cmd+Shift+Z and Cmd+S: the Mac's keys for undo, redo and save.
bool CommandKey(const WebKeyEvent& event) {
  if (!event.meta || event.ctrl || event.alt) return false;
  const char letter = LayoutLetterOrDigit(event);
  return letter == 'z' || (letter == 's' && !event.shift);
}

}  // namespace

void TranslateWebKey(const WebKeyEvent& event, std::vector<KeyPress>& presses) {
  KeyDownEvent down;
  down.key = WebPcKey(event.code);
  down.letterOrDigit = LayoutLetterOrDigit(event);
  down.altGr = event.altGraph;
  down.shift = event.shift;
  down.ctrl = event.ctrl;
  down.alt = event.alt;
  // Cmd+Z and Cmd+Shift+Z undo and redo, and Cmd+S saves again, as Ctrl
  // does (a Mac's keys).
  if (CommandKey(event)) down.ctrl = true;
  // A keypad key types its digit only with Num Lock on; otherwise its key
  // value names the cursor key it stands for.
  down.numLock = event.key.size() == 1;
  // Ctrl+Break arrives as the "Cancel" key on some systems' Pause key.
  if (event.key == "Cancel" && event.ctrl) down.key = PcKey::Pause;
  if (TranslateKeyDown(down, presses)) return;
  // The character the key types is its key value when that is one
  // character; named keys ("Shift", "Dead", "Unidentified") type nothing.
  if (event.meta) return;
  if (event.key.size() == 1) TranslateTypedText(event.key.c_str(), presses);
}

bool WebKeyLeftToBrowser(const WebKeyEvent& event) {
  if (event.meta) return !CommandKey(event);
  if (event.code == "F5" || event.code == "F11" || event.code == "F12") return true;
  if (!event.ctrl || event.alt) return false;
  if (event.code == "Tab") return true;
  const char letter = LayoutLetterOrDigit(event);
  return letter != 0 && std::string_view("rltwnfp").find(letter) != std::string_view::npos;
}
