#include "graphics/key_wait.h"

#include "graphics/colour_choice.h"
#include "graphics/console.h"

namespace {

KeyWaitListener currentListener = nullptr;
KeyWaitDescriber currentDescriber = nullptr;
ShownCellsReader currentCellsReader = nullptr;
KeyWait lastWait = KeyWait::StartMenu;

}  // namespace

void SetKeyWaitListener(KeyWaitListener listener) { currentListener = listener; }

void SetKeyWaitDescriber(KeyWaitDescriber describer) { currentDescriber = describer; }

KeyWait LastKeyWait() { return lastWait; }

void NoteKeyWait(const KeyWaitNote& note) {
  lastWait = note.wait;
  const bool screenShows = ScreenShowsStatus();
  if (currentListener == nullptr && !screenShows) return;
  KeyWaitNote described = note;
  if (currentDescriber != nullptr) currentDescriber(described);
  if (currentListener != nullptr) currentListener(described);
  if (screenShows) ShowScreenStatus(described.status);
}

void SetShownCellsReader(ShownCellsReader reader) { currentCellsReader = reader; }

void ReadShownCells(ShownCells& cells) {
  cells.width = 0;
  cells.height = 0;
  cells.colours.clear();
  if (currentCellsReader != nullptr) currentCellsReader(cells);
}
