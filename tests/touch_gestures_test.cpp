// A finger as the pointer, driven with made-up times: a tap, a hold, a
// drag, and two fingers, on both sides of 500 ms and of 10 CSS pixels.
#include <gtest/gtest.h>

#include "kit/touch_gestures.h"

void PrintTo(const TouchEvent& e, std::ostream* os) {
  *os << static_cast<int>(e.action) << "@" << e.x << "," << e.y;
}

namespace {

using A = PointerAction;

using Events = std::vector<TouchEvent>;

TEST(TouchGestures, ATapIsALeftPressWhereTheFingerComesUp) {
  TouchGestures touch;
  Events out;
  touch.Down(1, 100, 100, 1000, out);
  touch.Move(1, 103, 109, 1200, out);  // under 10 px away
  touch.Tick(1499, out);
  EXPECT_TRUE(out.empty());
  touch.Up(1, 106, 107.9, 1499.9, out);
  EXPECT_EQ(out, (Events{{A::LeftPress, 106, 107.9}, {A::LeftRelease, 106, 107.9}}));
  // The hold's timer coming late changes nothing.
  touch.Tick(1600, out);
  EXPECT_EQ(out.size(), 2u);
}

TEST(TouchGestures, AHeldTouchIsARightPressAtThatMomentAndNothingAfter) {
  TouchGestures touch;
  Events out;
  touch.Down(1, 50, 60, 0, out);
  touch.Tick(500, out);
  EXPECT_EQ(out, (Events{{A::RightPress, 50, 60}}));
  touch.Move(1, 150, 160, 600, out);
  touch.Up(1, 150, 160, 700, out);
  EXPECT_EQ(out.size(), 1u);
  // Come up at 500 ms before the timer: still the hold, at the touch's place.
  out.clear();
  touch.Down(2, 50, 60, 1000, out);
  touch.Up(2, 51, 61, 1500, out);
  EXPECT_EQ(out, (Events{{A::RightPress, 50, 60}}));
  // A move that comes after 500 ms, ahead of the timer: the hold.
  out.clear();
  touch.Down(3, 50, 60, 2000, out);
  touch.Move(3, 80, 60, 2500, out);
  EXPECT_EQ(out, (Events{{A::RightPress, 50, 60}}));
}

TEST(TouchGestures, AMoveOfTenPixelsIsADragFromWhereItWentDown) {
  TouchGestures touch;
  Events out;
  touch.Down(7, 10, 10, 0, out);
  touch.Move(7, 16, 18, 100, out);  // 10 px exactly
  touch.Move(7, 40, 18, 700, out);  // no hold once dragging
  touch.Tick(800, out);
  touch.Move(8, 90, 90, 750, out);  // another pointer's
  touch.Up(7, 45, 20, 900, out);
  EXPECT_EQ(out, (Events{{A::LeftPress, 10, 10},
                         {A::LeftDrag, 16, 18},
                         {A::LeftDrag, 40, 18},
                         {A::LeftRelease, 45, 20}}));
}

TEST(TouchGestures, TwoFingersAreTheBrowsers) {
  TouchGestures touch;
  Events out;
  // A second finger before anything was decided: nothing at all.
  touch.Down(1, 10, 10, 0, out);
  touch.Down(2, 200, 10, 50, out);
  touch.Move(1, 60, 60, 100, out);
  touch.Tick(600, out);
  touch.Up(1, 60, 60, 700, out);
  touch.Up(2, 200, 10, 710, out);
  EXPECT_TRUE(out.empty());
  // A second finger during a drag ends it there.
  touch.Down(3, 10, 10, 1000, out);
  touch.Move(3, 30, 10, 1050, out);
  touch.Down(4, 200, 10, 1100, out);
  touch.Move(3, 90, 10, 1150, out);
  touch.Up(4, 200, 10, 1200, out);
  touch.Up(3, 90, 10, 1250, out);
  EXPECT_EQ(out, (Events{{A::LeftPress, 10, 10}, {A::LeftDrag, 30, 10}, {A::LeftRelease, 30, 10}}));
  // After both are up, one finger draws again; a cancel ends its drag.
  out.clear();
  touch.Down(5, 10, 10, 2000, out);
  touch.Move(5, 10, 25, 2010, out);
  touch.Cancel(5, out);
  EXPECT_EQ(out, (Events{{A::LeftPress, 10, 10}, {A::LeftDrag, 10, 25}, {A::LeftRelease, 10, 25}}));
}

}  // namespace
