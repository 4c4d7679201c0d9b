// When a pause ends, the one rule of every device that really waits.
//
// A pause that follows the last one with no wait for a key between them (the
// steps of an animation) runs on from that one's deadline, so that neither
// the drawing between the steps nor each wake-up's lateness adds up: a step
// that woke late is made up by the steps after it. A pause starts from now
// when a key was awaited since the last one, or when the device woke more
// than kCatchUpMs after the last deadline (the machine stalled; the steps
// after it do not rush to make that up).
#pragma once

class PauseClock {
 public:
  static constexpr double kCatchUpMs = 100.0;

  // The deadline of a pause of ms milliseconds that begins at nowMs, both
  // on the device's own clock in milliseconds.
  double Deadline(double nowMs, unsigned ms);
  // The device waited for a key: the next pause starts from its own now.
  void KeyAwaited() { chained_ = false; }

 private:
  bool chained_ = false;
  double lastDeadline_ = 0;
};
