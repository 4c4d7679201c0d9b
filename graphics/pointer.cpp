#include "graphics/pointer.h"

#include <cmath>

int ScreenPixelAt(double position, double origin, double shownSize, int pixels) {
  if (shownSize <= 0 || pixels <= 0) return -1;
  const double pixel = (position - origin) * pixels / shownSize;
  // A hair of rounding error must not move a position on a pixel's edge
  // into the pixel before it.
  return static_cast<int>(std::floor(pixel + 1e-9));
}

int WheelCounter::Notches(double delta, WheelUnit unit) {
  constexpr double kPixelsPerNotch = 100;
  const double notches = unit == WheelUnit::Pixels ? delta / kPixelsPerNotch : delta;
  // A turn the other way starts afresh.
  if ((notches > 0 && rest < 0) || (notches < 0 && rest > 0)) rest = 0;
  rest += notches;
  const double whole = std::trunc(rest + (rest > 0 ? 1e-9 : -1e-9));
  rest -= whole;
  return static_cast<int>(whole);
}
