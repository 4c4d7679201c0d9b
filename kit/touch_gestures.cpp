/*
 * Turns the touches of the page into pointer events, appended to out, by moving one phase along.
 * The first finger makes it Pending; from there a long hold or a tap leads to Over and enough
 * movement to Dragging. A second finger makes it Ignored, and it returns to Idle when the last
 * finger has left.
 */
#include "kit/touch_gestures.h"

#include <cmath>

// Move and Up ask this too, so a hold that is due still becomes a right press when their event
// arrives before the timer's.
bool TouchGestures::HoldIfDue(double ms, std::vector<TouchEvent>& out) {
  if (phase_ != Phase::Pending || ms - downMs_ < kHoldMs) return false;
  out.push_back(TouchEvent{PointerAction::RightPress, downX_, downY_});
  phase_ = Phase::Over;
  return true;
}

void TouchGestures::Down(int id, double x, double y, double ms, std::vector<TouchEvent>& out) {
  ++fingers_;
  if (fingers_ == 1) {
    phase_ = Phase::Pending;
    id_ = id;
    downX_ = lastX_ = x;
    downY_ = lastY_ = y;
    downMs_ = ms;
    return;
  }
  // A second finger: the browser's. A drag under way ends where it was.
  if (phase_ == Phase::Dragging) out.push_back(TouchEvent{PointerAction::LeftRelease, lastX_, lastY_});
  phase_ = Phase::Ignored;
}

void TouchGestures::Move(int id, double x, double y, double ms, std::vector<TouchEvent>& out) {
  if (id != id_) return;
  if (HoldIfDue(ms, out)) return;
  // The press is placed where the finger went down, and the drag to its present position follows
  // in the same call, so the stroke does not lose its first 10 pixels.
  if (phase_ == Phase::Pending && std::hypot(x - downX_, y - downY_) >= kMoveCssPx) {
    out.push_back(TouchEvent{PointerAction::LeftPress, downX_, downY_});
    phase_ = Phase::Dragging;
  }
  if (phase_ == Phase::Dragging) {
    out.push_back(TouchEvent{PointerAction::LeftDrag, x, y});
    lastX_ = x;
    lastY_ = y;
  }
}

void TouchGestures::Up(int id, double x, double y, double ms, std::vector<TouchEvent>& out) {
  if (fingers_ > 0) --fingers_;
  if (id == id_ && !HoldIfDue(ms, out)) {
    if (phase_ == Phase::Pending) {
      out.push_back(TouchEvent{PointerAction::LeftPress, x, y});
      out.push_back(TouchEvent{PointerAction::LeftRelease, x, y});
    } else if (phase_ == Phase::Dragging) {
      out.push_back(TouchEvent{PointerAction::LeftRelease, x, y});
    }
    // Ignored has to outlast this finger while another is still down, or the rest of a two-finger
    // gesture could be taken for a finished touch.
    if (phase_ != Phase::Ignored) phase_ = Phase::Over;
  }
  if (fingers_ == 0) phase_ = Phase::Idle;
}

void TouchGestures::Cancel(int id, std::vector<TouchEvent>& out) {
  if (fingers_ > 0) --fingers_;
  if (id == id_ && phase_ == Phase::Dragging) {
    out.push_back(TouchEvent{PointerAction::LeftRelease, lastX_, lastY_});
    phase_ = Phase::Over;
  } else if (id == id_ && phase_ == Phase::Pending) {
    phase_ = Phase::Over;
  }
  if (fingers_ == 0) phase_ = Phase::Idle;
}

void TouchGestures::Tick(double ms, std::vector<TouchEvent>& out) { HoldIfDue(ms, out); }
