// The note of a key wait (graphics/key_wait.h) with the editor's state in
// it: the editor's status. EditorWaitNote fills what every wait tells (the
// menu item, the cursor, the active colour and the painting mode); the
// describer, set at start-up, adds the rest in numbers and words only when
// someone listens.
#pragma once

#include <string>

#include "graphics/key_wait.h"

KeyWaitNote EditorWaitNote(KeyWait wait);
// Fills in the colour step, the picture's name and whether it is saved,
// the mode, and the status in words (StatusWords).
void DescribeEditorWait(KeyWaitNote& note);
// The status as a line a person reads at a glance, the parts that do not
// apply left out: "Main menu: Save picture, colour 4 red, step 5", "Edit
// picture, colour 0 black, step 1, painting", "Save picture: type a name".
std::string StatusWords(const KeyWaitNote& note);
