/*
 * Builds a 256-entry table of opaque pixels for a mode and a byte order, then converts the changed
 * spans of the framebuffer with one table lookup per pixel.
 */
#include "kit/pixels.h"

#include "base/palette.h"

PixelLut MakePixelLut(bool palette256, PixelOrder order) {
  PixelLut lut{};
  for (int n = 0; n < 256; ++n) {
    const Rgb c = ScreenColour(static_cast<uint8_t>(n), palette256);
    // The second form puts red in the lowest byte, which a little-endian machine stores first:
    // pure red is 0xFFFF0000 in the first form and 0xFF0000FF in the second.
    lut[n] = order == PixelOrder::kArgb
                 ? 0xFF000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.b}
                 : 0xFF000000u | (uint32_t{c.b} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.r};
  }
  return lut;
}

void ConvertChange(const Framebuffer& fb, const ScreenChange& change, const PixelLut& lut, uint32_t* out) {
  const uint8_t* in = fb.pixels.data();
  const uint32_t* table = lut.data();
  const size_t width = static_cast<size_t>(fb.width);
  // Rows and columns are inclusive at both ends, so a row whose left is greater than its right
  // converts nothing.
  for (int y = change.top; y <= change.bottom; ++y) {
    // The bounds in locals: a store through out may alias them otherwise,
    // and every pixel would load them again.
    const int left = fb.changed[static_cast<size_t>(y)].left;
    const int right = fb.changed[static_cast<size_t>(y)].right;
    const uint8_t* from = in + static_cast<size_t>(y) * width;
    uint32_t* to = out + static_cast<size_t>(y) * width;
    for (int x = left; x <= right; ++x) to[x] = table[from[x]];
  }
}
