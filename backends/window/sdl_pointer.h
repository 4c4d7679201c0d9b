// Turning SDL mouse events (a mouse, a touchpad, a pen through the system's
// mouse) into the program's pointer events, in screen pixels. A pure
// function of the event, where the screen is shown and a little state, so
// that it is checked without a window.
#pragma once

#include <SDL.h>

#include <vector>

#include "graphics/pointer.h"

// Where the screen is shown in the window: its top-left corner and its
// scale, in window pixels.
struct WindowView {
  int x = 0;
  int y = 0;
  int scale = 1;
  int width = 0;   // the screen's size, in its own pixels
  int height = 0;
};

struct SdlPointerState {
  WheelCounter wheel;
};

// Appends the pointer events one SDL event makes: a press or release of
// the left button, a right press, a move with the left button held (a move
// without it makes none), one event per notch of the wheel (none with Ctrl
// held: the system's zoom). ctrlHeld tells the keyboard's Ctrl at the time.
void TranslateSdlPointer(SdlPointerState& state, const SDL_Event& event, const WindowView& view,
                         bool ctrlHeld, std::vector<PointerEvent>& events);
