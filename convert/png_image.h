// A decoded PNG picture in memory, as the converter reads it: every
// pixel's colour and opacity, and for a palette PNG its palette and indices.
#pragma once

#include <cstdint>
#include <vector>

#include "base/palette.h"

struct PngImage {
  int width = 0;
  int height = 0;
  // Every pixel's colour, row by row, as the file gives it (not laid over
  // anything), and its opacity: 0 fully transparent, 255 opaque.
  std::vector<Rgb> pixels;
  std::vector<uint8_t> alpha;
  // A palette PNG also keeps its palette, the opacity of each entry, and
  // each pixel's index into it.
  bool indexed = false;
  std::vector<Rgb> palette;
  std::vector<uint8_t> paletteAlpha;
  std::vector<uint8_t> indices;
  // The cell size the file says it was drawn at (its "pixed scale" text,
  // 2 to 64), or 0 when it says none.
  int statedScale = 0;
};
