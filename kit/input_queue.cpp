/*
 * One deque holds both kinds of input in arrival order. An entry whose optional is filled is a
 * pointer event with a blank key press beside it, and the takers tell the two apart by that
 * optional.
 */
#include "kit/input_queue.h"

#include <algorithm>

void InputQueue::AddKeys(const std::vector<KeyPress>& presses) {
  for (const KeyPress& press : presses) queue_.push_back(Entry{press, std::nullopt});
}

void InputQueue::AddPointers(const std::vector<PointerEvent>& events) {
  for (const PointerEvent& event : events) queue_.push_back(Entry{KeyPress{}, event});
}

bool InputQueue::TakeKey(KeyPress& press) {
  while (!queue_.empty() && queue_.front().pointer) queue_.pop_front();
  if (queue_.empty()) return false;
  press = queue_.front().press;
  queue_.pop_front();
  return true;
}

// For a key press the optional comes back empty, so the caller tests pointer before it uses press.
bool InputQueue::TakeInput(KeyPress& press, std::optional<PointerEvent>& pointer) {
  if (queue_.empty()) return false;
  press = queue_.front().press;
  pointer = queue_.front().pointer;
  queue_.pop_front();
  return true;
}

void InputQueue::DropPointers() {
  std::erase_if(queue_, [](const Entry& entry) { return entry.pointer.has_value(); });
}
