// Which key wait the program is in, told just before it waits: the
// editor's status. A device that explains the keys where they are needed
// (the page: its keys card, its status card and the line a screen reader
// reads) sets a listener; a screen that shows the status in words (the
// window's title) says so (ScreenDevice::ShowsStatus). Where neither
// listens, the note costs nothing.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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
  // Filled in only when someone listens (by the editor's describer):
  int step = 1;             // the colour step of + and -
  bool unsaved = false;     // the picture differs from its file
  std::string picture;      // the file's name, or "untitled"
  int screenWidth = 0;      // the mode, 0 before one is chosen
  int screenHeight = 0;
  int colours = 0;          // 16 or 256
  std::string status;       // all of it in words, for a title
};

using KeyWaitListener = void (*)(const KeyWaitNote& note);
// Fills in what the note tells beyond the wait itself (the editor's words).
using KeyWaitDescriber = void (*)(KeyWaitNote& note);

void SetKeyWaitListener(KeyWaitListener listener);
void SetKeyWaitDescriber(KeyWaitDescriber describer);
// Hands the note, described, to the listener and to a screen that shows
// the status.
void NoteKeyWait(const KeyWaitNote& note);

// The picture as the screen shows it, for a device that mirrors it in
// words at its key waits (the page's table of the picture): its size in
// cells and their colours, row by row.
struct ShownCells {
  int width = 0;  // 0 x 0 while no picture is shown
  int height = 0;
  std::vector<int16_t> colours;
  bool operator==(const ShownCells&) const = default;
};
// Reads them; set by the editor at start-up.
using ShownCellsReader = void (*)(ShownCells& cells);
void SetShownCellsReader(ShownCellsReader reader);
// Fills cells through the reader (0 x 0 without one).
void ReadShownCells(ShownCells& cells);
