/*
 * Takes a key and returns at once, leaving the editor's state untouched.
 */
#include "editing/colour_selection.h"

void HandleColourKey(uint8_t /*key*/) {}
