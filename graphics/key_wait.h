// Which key wait the program is in, told just before it waits, for a
// device that explains the keys where they are needed (the page: its keys
// card and the line a screen reader reads). The other devices set no
// listener, and the note costs nothing there.
#pragma once

#include <string>

#include "graphics/page_shared.h"  // KeyWait

struct KeyWaitNote {
  KeyWait wait = KeyWait::MainMenu;
  int item = 0;           // the main menu's selected item, 1 to 6
  int column = 0;         // the grid editor's cursor, counted from 0
  int row = 0;
  int colour = 0;         // the active colour
  bool painting = false;  // continuous painting is on
  bool load = false;      // the name prompt is Load's (else Save's)
  bool height = false;    // the size prompt asks for the height (else the width)
  std::string text;       // the name typed so far, or the file error's message
};

using KeyWaitListener = void (*)(const KeyWaitNote& note);

void SetKeyWaitListener(KeyWaitListener listener);
void NoteKeyWait(const KeyWaitNote& note);
