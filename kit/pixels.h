// Colour numbers to 32-bit pixels: the palette as a table in the byte order
// a backend shows, and the conversion of what changed on the framebuffer,
// the part of a present that needs no window (the window and the browser
// page share it).
#pragma once

#include <array>
#include <cstdint>

#include "graphics/device.h"
#include "graphics/framebuffer.h"

using PixelLut = std::array<uint32_t, 256>;

// How a 32-bit pixel holds its colour: 0xAARRGGBB (the window's ARGB), or
// the bytes R, G, B, A in memory order (the browser's image data).
enum class PixelOrder { kArgb, kRgbaBytes };

// Every colour number of the mode, opaque, in the given order.
PixelLut MakePixelLut(bool palette256, PixelOrder order);

// Converts the changed spans of rows change.top..change.bottom of fb into
// out, which holds fb.width * fb.height pixels laid out like fb.
void ConvertChange(const Framebuffer& fb, const ScreenChange& change, const PixelLut& lut, uint32_t* out);
