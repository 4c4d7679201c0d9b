#pragma once

#include <cstdint>

// "Change picture size": true when a side was stored (the picture is then
// redrawn empty at the new size), false when Esc left the width prompt
// without one.
bool RunSizeDialog();
// One prompt's two digits into side, clamped to 1..30; true when both came,
// false when Esc ended the prompt and side stays.
bool ReadSideLength(int16_t y, int8_t& side);
