/*
 * Adds a chained pause to the last deadline while it begins less than 100 ms late: after 1000, a
 * 50 ms pause begun at 1030 ends at 1050, one begun at 1100 ends at 1150.
 */
#include "kit/pause_clock.h"

double PauseClock::Deadline(double nowMs, unsigned ms) {
  const bool onTime = chained_ && nowMs - lastDeadline_ < kCatchUpMs;
  lastDeadline_ = (onTime ? lastDeadline_ : nowMs) + ms;
  chained_ = true;
  return lastDeadline_;
}
