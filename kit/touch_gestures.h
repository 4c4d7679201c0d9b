// One finger on the page's screen as the pointer: a tap is a left press
// (and its release) where the finger comes up, a touch held still is a
// right press, a touch that moves is a left drag from where it went down.
// A second finger makes none of these: two are the browser's (zoom,
// scroll). Positions are the page's CSS pixels, times its milliseconds,
// so that the rules are checked with made-up times, without waiting.
#pragma once

#include <vector>

#include "graphics/pointer.h"

struct TouchEvent {
  PointerAction action;
  double x;  // where, in CSS pixels
  double y;
  bool operator==(const TouchEvent&) const = default;
};

class TouchGestures {
 public:
  static constexpr double kHoldMs = kTouchHoldMs;  // held this long without moving: a right press
  static constexpr double kMoveCssPx = 10;         // moved this far before that: a drag

  void Down(int id, double x, double y, double ms, std::vector<TouchEvent>& out);
  void Move(int id, double x, double y, double ms, std::vector<TouchEvent>& out);
  void Up(int id, double x, double y, double ms, std::vector<TouchEvent>& out);
  // The browser took the touch over (or it was interrupted).
  void Cancel(int id, std::vector<TouchEvent>& out);
  // The page's timer, kHoldMs after a touch went down.
  void Tick(double ms, std::vector<TouchEvent>& out);

 private:
  // Over: the touch made its press (or was taken over); the rest of it
  // makes nothing. Ignored: two fingers or more.
  enum class Phase { Idle, Pending, Dragging, Over, Ignored };
  // A pending touch held long enough becomes the right press.
  bool HoldIfDue(double ms, std::vector<TouchEvent>& out);

  Phase phase_ = Phase::Idle;
  int fingers_ = 0;
  int id_ = 0;
  double downX_ = 0, downY_ = 0, downMs_ = 0;
  double lastX_ = 0, lastY_ = 0;
};
