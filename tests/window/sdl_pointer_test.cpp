// The window's pointer: SDL's mouse events as the program's pointer events,
// through where the window shows the screen.
#include <gtest/gtest.h>

#include "backends/window/sdl_pointer.h"

namespace {

// Starting from a zeroed event leaves every field not set here at zero, so a result can depend
// only on the type, button and position given.
SDL_Event Button(Uint32 type, Uint8 button, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  return e;
}

SDL_Event Motion(Uint32 state, int x, int y) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.state = state;
  e.motion.x = x;
  e.motion.y = y;
  return e;
}

// The whole-number y drops the fraction, so 0.4 gives y 0 and only preciseY still carries the
// movement.
SDL_Event Wheel(float y, Uint32 direction = SDL_MOUSEWHEEL_NORMAL) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.y = static_cast<Sint32>(y);
  e.wheel.preciseY = y;
  e.wheel.direction = direction;
  e.wheel.mouseX = 40;
  e.wheel.mouseY = 30;
  return e;
}

// Each call starts with a fresh state, so no part of a notch carries over from one expectation to
// the next.
std::vector<PointerEvent> Translate(const SDL_Event& event, const WindowView& view, bool ctrl = false) {
  SdlPointerState state;
  std::vector<PointerEvent> events;
  TranslateSdlPointer(state, event, view, ctrl, events);
  return events;
}

using A = PointerAction;

TEST(SdlPointer, ButtonsAndMotionAtEveryScale) {
  // Scales above 1 matter for the border check: 19 - 20 is -1, which plain integer division by 2
  // or 3 would turn into 0, a column on the screen, where -1 is expected.
  for (int scale : {1, 2, 3}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    // Centred in a larger window, with borders of 20 and 10.
    const WindowView view{20, 10, scale, 640, 350};
    // x is the last window pixel of column 45 and y the first of row 25. At scale 3 they are 157
    // and 85: 137 / 3 gives 45 with 2 left over, and 75 / 3 is exactly 25.
    const int x = 20 + 45 * scale + scale - 1, y = 10 + 25 * scale;
    EXPECT_EQ(Translate(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, x, y), view),
              (std::vector<PointerEvent>{{A::LeftPress, 45, 25}}));
    EXPECT_EQ(Translate(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, x, y), view),
              (std::vector<PointerEvent>{{A::RightPress, 45, 25}}));
    EXPECT_EQ(Translate(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, x, y), view),
              (std::vector<PointerEvent>{{A::LeftRelease, 45, 25}}));
    EXPECT_EQ(Translate(Motion(SDL_BUTTON_LMASK, x, y), view), (std::vector<PointerEvent>{{A::LeftDrag, 45, 25}}));
    // In the border, left of and above the screen.
    EXPECT_EQ(Translate(Motion(SDL_BUTTON_LMASK, 19, 9), view), (std::vector<PointerEvent>{{A::LeftDrag, -1, -1}}));
    // Moving with no button or the right one held, the middle button, the
    // right button's release: nothing.
    EXPECT_TRUE(Translate(Motion(0, x, y), view).empty());
    EXPECT_TRUE(Translate(Motion(SDL_BUTTON_RMASK, x, y), view).empty());
    EXPECT_TRUE(Translate(Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, x, y), view).empty());
    EXPECT_TRUE(Translate(Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, x, y), view).empty());
  }
}

TEST(SdlPointer, TheWheelInNotchesAndNotWithCtrl) {
  // With no border and scale 2, the wheel's fixed position 40, 30 lands on 20, 15.
  const WindowView view{0, 0, 2, 640, 480};
  EXPECT_EQ(Translate(Wheel(1), view), (std::vector<PointerEvent>{{A::WheelUp, 20, 15}}));
  // Two notches in one SDL event come out as two separate events, not one with a count.
  EXPECT_EQ(Translate(Wheel(-2), view), (std::vector<PointerEvent>{{A::WheelDown, 20, 15}, {A::WheelDown, 20, 15}}));
  EXPECT_EQ(Translate(Wheel(1, SDL_MOUSEWHEEL_FLIPPED), view), (std::vector<PointerEvent>{{A::WheelDown, 20, 15}}));
  EXPECT_TRUE(Translate(Wheel(1), view, true).empty());
  // A touchpad's fractions add up.
  SdlPointerState state;
  // State and list are shared by the three calls below, since Translate would forget the fraction
  // each time.
  std::vector<PointerEvent> events;
  TranslateSdlPointer(state, Wheel(0.4f), view, false, events);
  TranslateSdlPointer(state, Wheel(0.4f), view, false, events);
  EXPECT_TRUE(events.empty());
  // The sum goes from 0.8 to 1.2, past one whole notch, so a single event appears.
  TranslateSdlPointer(state, Wheel(0.4f), view, false, events);
  EXPECT_EQ(events, (std::vector<PointerEvent>{{A::WheelUp, 20, 15}}));
}

}  // namespace
