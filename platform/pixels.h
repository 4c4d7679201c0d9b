// Colour numbers to window pixels: the palette as 32-bit ARGB values and the
// conversion of framebuffer rows, the part of a present that does not need
// the window.
#pragma once

#include <array>
#include <cstdint>

#include "platform/framebuffer.h"

using PixelLut = std::array<uint32_t, 256>;

// ARGB (0xAARRGGBB) of every colour number in the given mode.
PixelLut MakePixelLut(bool palette256);

// Converts rows top..bottom (inclusive, clipped to the framebuffer) of fb
// into out, which holds fb.width * fb.height pixels laid out like fb.
void ConvertRows(const Framebuffer& fb, int top, int bottom, const PixelLut& lut, uint32_t* out);
