// A colour chosen by sight (the page's palette, a test's script) stands for
// keys: a device hands the request here, while the program waits for a
// key, and types the keys it gets back as one key press. Which keys, and in
// which waits a choice means anything, is the editor's to say: it sets the
// chooser at start-up.
#pragma once

#include <string>

#include "graphics/page_shared.h"  // KeyWait

// The keys that make colour the active colour in the wait the program is
// in now; empty where a choice does nothing.
using ColourChooser = std::string (*)(int colour);

void SetColourChooser(ColourChooser chooser);
// The chooser's keys for colour (empty without a chooser).
std::string ColourChoiceKeys(int colour);

// The key wait told last (NoteKeyWait), which the program is in while a
// device waits for a key.
KeyWait LastKeyWait();
