// A stored picture chosen by sight (the page's gallery, a test's script)
// stands for keys, as a colour chosen on the palette does
// (graphics/colour_choice.h): a device hands the name here while the
// program waits for a key and types the keys it gets back as one key
// press. Which keys, and in which waits a choice means anything, is the
// editor's to say: it sets the opener at start-up.
#pragma once

#include <string>

// The keys that open the picture fileName (NAME.PIX) from the wait the
// program is in now; empty where a choice does nothing.
using PictureOpener = std::string (*)(const std::string& fileName);

void SetPictureOpener(PictureOpener opener);
// The opener's keys for fileName (empty without an opener).
std::string PictureChoiceKeys(const std::string& fileName);
