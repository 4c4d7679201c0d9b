// The pause rule every device that waits shares: steps of an animation run
// on from the last deadline, and a key wait or a long stall starts afresh.
#include <gtest/gtest.h>

#include "kit/pause_clock.h"

namespace {

TEST(PauseClock, StepsRunOnFromTheLastDeadlineUntilAKeyWaitOrAStall) {
  PauseClock clock;
  // The first pause starts from now.
  EXPECT_EQ(clock.Deadline(1000, 6), 1006);
  // The next step, woken 3 ms late and after 1 ms of drawing: from the last
  // deadline, so the lateness is made up.
  EXPECT_EQ(clock.Deadline(1010, 6), 1012);
  // Woken 99 ms late: still runs on (the deadline is already past).
  EXPECT_EQ(clock.Deadline(1111, 6), 1018);
  // Woken 100 ms late or more: the machine stalled; start from now.
  EXPECT_EQ(clock.Deadline(1118 + 100, 6), 1224);
  // A wait for a key ends the run of steps, however short it was.
  clock.KeyAwaited();
  EXPECT_EQ(clock.Deadline(1225, 2), 1227);
  EXPECT_EQ(clock.Deadline(1228, 2), 1229);
}

}  // namespace
