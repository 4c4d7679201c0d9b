/*
 * Maps SDL mouse events to screen pixels through the view and appends the results. Only the wheel
 * keeps state between calls, so one state must serve the whole stream.
 */
#include "backends/window/sdl_pointer.h"

namespace {

PointerEvent At(PointerAction action, int x, int y, const WindowView& view) {
  // The extent passed is the shown size: 320 pixels at scale 2 cover 640 window pixels.
  // Multiplying as double avoids int overflow.
  return PointerEvent{action, ScreenPixelAt(x, view.x, double(view.width) * view.scale, view.width),
                      ScreenPixelAt(y, view.y, double(view.height) * view.scale, view.height)};
}

}  // namespace

void TranslateSdlPointer(SdlPointerState& state, const SDL_Event& event, const WindowView& view,
                         bool ctrlHeld, std::vector<PointerEvent>& events) {
  switch (event.type) {
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_LEFT)
        events.push_back(At(PointerAction::LeftPress, event.button.x, event.button.y, view));
      if (event.button.button == SDL_BUTTON_RIGHT)
        events.push_back(At(PointerAction::RightPress, event.button.x, event.button.y, view));
      return;
    case SDL_MOUSEBUTTONUP:
      if (event.button.button == SDL_BUTTON_LEFT)
        events.push_back(At(PointerAction::LeftRelease, event.button.x, event.button.y, view));
      return;
    case SDL_MOUSEMOTION:
      if ((event.motion.state & SDL_BUTTON_LMASK) != 0)
        events.push_back(At(PointerAction::LeftDrag, event.motion.x, event.motion.y, view));
      return;
    case SDL_MOUSEWHEEL: {
      // Returns before the counter is touched, so scrolling with Ctrl adds nothing to later
      // notches.
      if (ctrlHeld) return;
      double delta = event.wheel.preciseY;
      // SDL reverses the sign for flipped scrolling; negating restores it.
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
      int notches = state.wheel.Notches(delta, WheelUnit::Notches);
      const PointerAction action = notches > 0 ? PointerAction::WheelUp : PointerAction::WheelDown;
      // Counts towards zero: 3 appends three WheelUp, -2 two WheelDown, 0 nothing.
      for (; notches != 0; notches += notches > 0 ? -1 : 1)
        events.push_back(At(action, event.wheel.mouseX, event.wheel.mouseY, view));
      return;
    }
    default:
      return;
  }
}
