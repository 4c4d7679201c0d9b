// Turning the browser's key events into the characters ReadKeyChar hands
// out, through the shared key map. Plain strings in and presses out, so the
// table is checked without a browser.
#pragma once

#include <string>
#include <vector>

#include "kit/keymap.h"

// What the page's keydown handler passes on from a KeyboardEvent.
struct WebKeyEvent {
  std::string code;  // the physical key: "KeyA", "ArrowUp", "Numpad8", ...
  std::string key;   // what it types or names: "a", "H", "+", "ArrowUp", "Dead", ...
  bool ctrl = false;
  bool alt = false;
  bool shift = false;
  bool meta = false;
  bool altGraph = false;  // getModifierState("AltGraph")
};

// Appends the presses the event delivers (a repeat counts like a press).
void TranslateWebKey(const WebKeyEvent& event, std::vector<KeyPress>& presses);

// Keys left to the browser even though they have a meaning here: F5 and
// Ctrl+R reload the page; F11 (full screen), F12 (the developer tools),
// Ctrl+L, Ctrl+T, Ctrl+W, Ctrl+N, Ctrl+F, Ctrl+P and Ctrl+Tab are the
// browser's own (in the editor they are an extended key or a control
// character that no key loop uses); chords with the system key are the
// system's, but for Cmd+Z and Cmd+Shift+Z (undo and redo, as with Ctrl).
bool WebKeyLeftToBrowser(const WebKeyEvent& event);
