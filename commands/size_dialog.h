#pragma once

#include <cstdint>

void RunSizeDialog();
void ReadSideLength(int16_t y, int8_t& side);
