// Turning SDL keyboard events into the characters ReadKeyChar hands out,
// through the shared key map. A pure function of the event and a little
// state, so that the whole key table can be checked without a window.
#pragma once

#include <SDL.h>

#include <vector>

#include "kit/keymap.h"

struct SdlKeyState {
  // The text input that follows the last key-down event is not a key of
  // its own: the key-down delivered the characters already, or it was an
  // Alt or Ctrl chord.
  bool dropText = false;
};

// Appends the key presses one event makes (none, one, or several for a
// text input of more than one character) to presses.
void TranslateSdlEvent(SdlKeyState& state, const SDL_Event& event, std::vector<KeyPress>& presses);
