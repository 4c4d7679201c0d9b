/*
 * Turns colour numbers into 32-bit pixels: MakePixelLut works out all 256 colours beforehand, so
 * ConvertChange needs one lookup per changed pixel.
 */
#include "platform/pixels.h"

#include "platform/palette.h"

PixelLut MakePixelLut(bool palette256, PixelOrder order) {
  PixelLut lut{};
  for (int n = 0; n < 256; ++n) {
    const Rgb c = ScreenColour(static_cast<uint8_t>(n), palette256);
    // Alpha is full in both orders. Red 1, green 2, blue 3 gives 0xFF010203 for kArgb, otherwise
    // 0xFF030201.
    lut[n] = order == PixelOrder::kArgb
                 ? 0xFF000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.b}
                 : 0xFF000000u | (uint32_t{c.b} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.r};
  }
  return lut;
}

void ConvertChange(const Framebuffer& fb, const ScreenChange& change, const PixelLut& lut, uint32_t* out) {
  const uint8_t* in = fb.pixels.data();
  const size_t width = static_cast<size_t>(fb.width);
  for (int y = change.top; y <= change.bottom; ++y) {
    // Both ends are inclusive; a right end left of the left one converts nothing.
    const Span& span = fb.changed[static_cast<size_t>(y)];
    const size_t row = static_cast<size_t>(y) * width;
    for (int x = span.left; x <= span.right; ++x) out[row + x] = lut[in[row + x]];
  }
}
