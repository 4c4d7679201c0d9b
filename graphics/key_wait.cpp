#include "graphics/key_wait.h"

#include "graphics/console.h"

namespace {

KeyWaitListener currentListener = nullptr;
KeyWaitDescriber currentDescriber = nullptr;

}  // namespace

void SetKeyWaitListener(KeyWaitListener listener) { currentListener = listener; }

void SetKeyWaitDescriber(KeyWaitDescriber describer) { currentDescriber = describer; }

void NoteKeyWait(const KeyWaitNote& note) {
  const bool screenShows = ScreenShowsStatus();
  if (currentListener == nullptr && !screenShows) return;
  KeyWaitNote described = note;
  if (currentDescriber != nullptr) currentDescriber(described);
  if (currentListener != nullptr) currentListener(described);
  if (screenShows) ShowScreenStatus(described.status);
}
