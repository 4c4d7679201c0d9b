#include "graphics/key_wait.h"

namespace {

KeyWaitListener currentListener = nullptr;

}  // namespace

void SetKeyWaitListener(KeyWaitListener listener) { currentListener = listener; }

void NoteKeyWait(const KeyWaitNote& note) {
  if (currentListener != nullptr) currentListener(note);
}
