// The note of a key wait (graphics/key_wait.h) with the editor's state in
// it: the menu item, the cursor, the active colour and the painting mode.
#pragma once

#include "graphics/key_wait.h"

KeyWaitNote EditorWaitNote(KeyWait wait);
