// The read-out keys of the main menu and "Edit picture", for people who
// cannot see the picture: c says the cell under the cursor, w its row as
// runs of colours, s the whole picture (its size, the painted cells by
// colour and each colour's bounding box). They paint nothing.
#pragma once

#include <cstdint>

constexpr uint8_t kReadCellKey = 'c';
constexpr uint8_t kReadRowKey = 'w';
constexpr uint8_t kReadPictureKey = 's';

// Says what key asks for; false when key is no read-out key.
bool HandleReadOut(uint8_t key);
