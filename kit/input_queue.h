// The type-ahead of a device with a keyboard and a pointer: key presses and
// pointer events in the order they came. A wait for a key passes over the
// pointer events before it, and a pause drops them all, so the pointer acts
// only where the program takes it and nothing of it is kept for later.
#pragma once

#include <deque>
#include <optional>
#include <vector>

#include "graphics/pointer.h"
#include "kit/keymap.h"

class InputQueue {
 public:
  void AddKeys(const std::vector<KeyPress>& presses);
  void AddPointers(const std::vector<PointerEvent>& events);
  // The first key press, dropping the pointer events before it; false when
  // none is queued.
  bool TakeKey(KeyPress& press);
  // The first key press or pointer event; false when none is queued.
  bool TakeInput(KeyPress& press, std::optional<PointerEvent>& pointer);
  // A pause: the pointer events go, the keys stay.
  void DropPointers();
  void Clear() { queue_.clear(); }
  bool Empty() const { return queue_.empty(); }

 private:
  struct Entry {
    KeyPress press;
    std::optional<PointerEvent> pointer;
  };
  std::deque<Entry> queue_;
};
