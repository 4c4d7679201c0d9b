// The keyboard as ReadKeyChar sees it, shared by every backend that has
// physical keys (the window, the browser page): each backend names the key
// of an event and its modifiers, and this one table says what the press
// delivers. Pure functions, so the whole table is checked without a window.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One key press: its characters (one, or 0 and a scan code), or a break
// request (Ctrl+Break, Ctrl+C).
struct KeyPress {
  std::string chars;
  bool breakRequest = false;
  bool operator==(const KeyPress&) const = default;
};

// The physical keys whose press delivers the same whatever the keyboard
// layout. Every other key is Other: it types the character it makes.
enum class PcKey : uint8_t {
  Other,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  Up, Down, Left, Right, Home, End, PageUp, PageDown, Insert, Delete,
  Enter, Escape, Backspace, Tab, Pause,
  PadEnter, PadPlus, PadMinus, PadMultiply, PadDivide,
  Pad0, Pad1, Pad2, Pad3, Pad4, Pad5, Pad6, Pad7, Pad8, Pad9, PadPoint,
};

// A key going down, in the backend's own terms made common.
struct KeyDownEvent {
  PcKey key = PcKey::Other;
  // The lower-case letter or the digit the key makes in the current layout
  // without modifiers, or 0 (Ctrl and Alt chords go by it).
  char letterOrDigit = 0;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool altGr = false;  // AltGr types characters; it makes no chord
  bool numLock = false;
};

// Appends what a key going down delivers by itself (nothing, one press or
// a break request). Returns true when the character the key also types
// (the window's text input, the browser's key value) is no key of its own:
// the key delivered already, or it was part of an Alt or Ctrl chord.
bool TranslateKeyDown(const KeyDownEvent& event, std::vector<KeyPress>& presses);

// Appends one press for each printable ASCII character of typed text
// (UTF-8); other characters have no code here and are left out.
void TranslateTypedText(const char* text, std::vector<KeyPress>& presses);
