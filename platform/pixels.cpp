#include "platform/pixels.h"

#include <algorithm>

#include "platform/palette.h"

PixelLut MakePixelLut(bool palette256) {
  PixelLut lut{};
  for (int n = 0; n < 256; ++n) {
    const Rgb c = ScreenColour(static_cast<uint8_t>(n), palette256);
    lut[n] = 0xFF000000u | (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.b};
  }
  return lut;
}

void ConvertRows(const Framebuffer& fb, int top, int bottom, const PixelLut& lut, uint32_t* out) {
  top = std::max(top, 0);
  bottom = std::min(bottom, fb.height - 1);
  if (top > bottom) return;
  const size_t begin = static_cast<size_t>(top) * fb.width;
  const size_t end = static_cast<size_t>(bottom + 1) * fb.width;
  const uint8_t* in = fb.pixels.data();
  for (size_t i = begin; i < end; ++i) out[i] = lut[in[i]];
}
