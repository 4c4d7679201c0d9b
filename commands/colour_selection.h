#pragma once

#include <cstdint>

// F1, F2, F3 set the colour step; + and - change the active colour by it.
// Each says what it set.
void HandleColourKey(uint8_t key);
// Says the active colour: "4, red".
void SayActiveColour();
