// The pointer (a mouse, a touchpad, a pen, a finger) as the program sees
// it: one event type that every device turns its own events into, in
// screen pixels, and the translations the devices share (a position on the
// window or the page to a screen pixel, a wheel's movement to notches).
// Pure functions, so they are checked without a window.
#pragma once

#include <cstdint>

#include "graphics/page_shared.h"  // PointerAction

// Where on the screen, in its pixels: x to the right, y down from the
// top-left corner. A position off the screen (a drag that left the window)
// keeps its coordinates, which may be negative.
struct PointerEvent {
  PointerAction action = PointerAction::LeftPress;
  int x = 0;
  int y = 0;
  bool operator==(const PointerEvent&) const = default;
};

// The screen pixel under a position along one axis: the screen's `pixels`
// are shown from `origin` over `shownSize` units of the window or the page
// (device pixels in the window, CSS pixels in the page, where a screen
// pixel may be a fraction of a device pixel). Rounds down, also left of
// and above the screen.
int ScreenPixelAt(double position, double origin, double shownSize, int pixels);

// How a wheel reports its movement.
enum class WheelUnit : uint8_t { Notches, Lines, Pixels };

// Counts a wheel's movement in notches: one per notch or per line, one per
// 100 pixels; what is left over counts towards the next. Positive is away
// from the user (up).
struct WheelCounter {
  double rest = 0;
  // The whole notches that `delta` (in `unit`, positive up) completes.
  int Notches(double delta, WheelUnit unit);
};
