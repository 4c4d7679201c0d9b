// From where the window or the page shows the screen to its pixels, the
// wheel's notches, and what the devices keep of the pointer between waits.
#include <gtest/gtest.h>

#include "graphics/pointer.h"
#include "kit/input_queue.h"

namespace {

// A 640-pixel-wide screen shown at whole scales from an origin of 7: each
// screen pixel covers `scale` positions, its first one included, the next
// pixel's first one not.
TEST(ScreenPixelAt, WholeScales) {
  for (int scale : {1, 2, 3}) {
    SCOPED_TRACE("scale " + std::to_string(scale));
    const double shown = 640.0 * scale;
    for (int pixel : {0, 1, 9, 10, 319, 639}) {
      EXPECT_EQ(ScreenPixelAt(7 + pixel * scale, 7, shown, 640), pixel);
      EXPECT_EQ(ScreenPixelAt(7 + pixel * scale + scale - 1, 7, shown, 640), pixel);
      EXPECT_EQ(ScreenPixelAt(7 + pixel * scale + scale - 0.01, 7, shown, 640), pixel);
    }
    // Left of and past the screen: outside, also within the first step.
    EXPECT_EQ(ScreenPixelAt(6, 7, shown, 640), -1);
    EXPECT_EQ(ScreenPixelAt(6.5, 7, shown, 640), -1);
    EXPECT_EQ(ScreenPixelAt(7 - 10 * scale, 7, shown, 640), -10);
    EXPECT_EQ(ScreenPixelAt(7 + 640 * scale, 7, shown, 640), 640);
  }
}

// The page: CSS pixels, where a phone shows the 640-pixel screen in 360
// of them (0.5625 a screen pixel) and browser zoom gives 1.25 or 0.8.
TEST(ScreenPixelAt, FractionalPageScales) {
  struct Case {
    double position, origin, shown;
    int pixel;
  };
  const Case cases[] = {
      {0, 0, 360, 0},           {0.5624, 0, 360, 0},      {0.5625, 0, 360, 1},
      {5.625, 0, 360, 10},      {5.62, 0, 360, 9},        {359.99, 0, 360, 639},
      {360, 0, 360, 640},       {-0.01, 0, 360, -1},      {12.5 + 1.25 * 45, 12.5, 800, 45},
      {12.5 + 1.25 * 45 - 0.001, 12.5, 800, 44},          {100.4 + 0.8 * 300, 100.4, 512, 300},
      {100.4 + 0.8 * 301 - 0.01, 100.4, 512, 300},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ScreenPixelAt(c.position, c.origin, c.shown, 640), c.pixel) << c.position << " of " << c.shown;
}

TEST(WheelCounter, NotchesLinesAndPixels) {
  WheelCounter wheel;
  EXPECT_EQ(wheel.Notches(1, WheelUnit::Notches), 1);
  EXPECT_EQ(wheel.Notches(-3, WheelUnit::Lines), -3);
  // Pixels: one notch per 100, what is left counting towards the next.
  EXPECT_EQ(wheel.Notches(-60, WheelUnit::Pixels), 0);
  EXPECT_EQ(wheel.Notches(-60, WheelUnit::Pixels), -1);
  EXPECT_EQ(wheel.Notches(-80, WheelUnit::Pixels), -1);
  EXPECT_EQ(wheel.Notches(-250, WheelUnit::Pixels), -2);
  // A turn the other way starts afresh: 50 of -50 left do not cancel it.
  EXPECT_EQ(wheel.Notches(100, WheelUnit::Pixels), 1);
  EXPECT_EQ(wheel.Notches(0.5, WheelUnit::Notches), 0);
  EXPECT_EQ(wheel.Notches(0.5, WheelUnit::Notches), 1);
}

TEST(InputQueue, KeyWaitsPassOverThePointerAndPausesDropIt) {
  const PointerEvent press{PointerAction::LeftPress, 5, 5};
  const PointerEvent right{PointerAction::RightPress, 6, 6};
  InputQueue queue;
  queue.AddPointers({press});
  queue.AddKeys({KeyPress{"a"}});
  queue.AddPointers({right});
  queue.AddKeys({KeyPress{"b"}});
  KeyPress key;
  std::optional<PointerEvent> pointer;
  ASSERT_TRUE(queue.TakeKey(key));
  EXPECT_EQ(key.chars, "a");
  ASSERT_TRUE(queue.TakeInput(key, pointer));
  EXPECT_EQ(pointer, right);
  ASSERT_TRUE(queue.TakeInput(key, pointer));
  EXPECT_EQ(pointer, std::nullopt);
  EXPECT_EQ(key.chars, "b");
  EXPECT_FALSE(queue.TakeInput(key, pointer));

  queue.AddPointers({press, right});
  queue.AddKeys({KeyPress{"c"}});
  queue.AddPointers({press});
  queue.DropPointers();
  ASSERT_TRUE(queue.TakeInput(key, pointer));
  EXPECT_EQ(key.chars, "c");
  EXPECT_FALSE(queue.TakeInput(key, pointer));
  // A key wait with only pointer events queued drops them and finds none.
  queue.AddPointers({press});
  EXPECT_FALSE(queue.TakeKey(key));
  EXPECT_FALSE(queue.TakeInput(key, pointer));
}

}  // namespace
