#pragma once

#include <cstdint>

void HandleColourKey(uint8_t key);
