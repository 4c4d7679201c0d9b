// The display's default colours: the 16 of the 16-colour mode, and the 256
// of the 256-colour modes, whose first 16 are the same.
#pragma once

#include <array>
#include <cstdint>

struct Rgb {
  uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

const std::array<Rgb, 16>& EgaPalette();
const std::array<Rgb, 256>& VgaPalette();

// Colour of a stored colour number on the screen of the given mode.
inline Rgb ScreenColour(uint8_t number, bool palette256) {
  return palette256 ? VgaPalette()[number] : EgaPalette()[number & 15];
}
