/*
 * Holds the 16 base colours as a constant and computes the 256-colour table from them, a grey ramp
 * and nine hue wheels. The table is made on the first call and shared by reference afterwards.
 */
#include "base/palette.h"

namespace {

constexpr std::array<Rgb, 16> kEga = {{
    {0x00, 0x00, 0x00}, {0x00, 0x00, 0xAA}, {0x00, 0xAA, 0x00}, {0x00, 0xAA, 0xAA},
    {0xAA, 0x00, 0x00}, {0xAA, 0x00, 0xAA}, {0xAA, 0x55, 0x00}, {0xAA, 0xAA, 0xAA},
    {0x55, 0x55, 0x55}, {0x55, 0x55, 0xFF}, {0x55, 0xFF, 0x55}, {0x55, 0xFF, 0xFF},
    {0xFF, 0x55, 0x55}, {0xFF, 0x55, 0xFF}, {0xFF, 0xFF, 0x55}, {0xFF, 0xFF, 0xFF},
}};

// 6-bit DAC level to 8 bits.
constexpr uint8_t Widen(int level) { return static_cast<uint8_t>((level << 2) | (level >> 4)); }

std::array<Rgb, 256> MakeVga() {
  std::array<Rgb, 256> p{};
  for (int i = 0; i < 16; ++i) p[i] = kEga[i];
  constexpr int kGreys[16] = {0, 5, 8, 11, 14, 17, 20, 24, 28, 32, 36, 40, 45, 50, 56, 63};
  for (int i = 0; i < 16; ++i) p[16 + i] = {Widen(kGreys[i]), Widen(kGreys[i]), Widen(kGreys[i])};
  // Nine wheels of 24 hues: three brightnesses, each at three saturations.
  constexpr int kLevels[9][5] = {
      {0, 16, 31, 47, 63}, {31, 39, 47, 55, 63}, {45, 49, 54, 58, 63},
      {0, 7, 14, 21, 28},  {14, 17, 21, 24, 28}, {20, 22, 24, 26, 28},
      {0, 4, 8, 12, 16},   {8, 10, 12, 14, 16},  {11, 12, 13, 15, 16},
  };
  int index = 32;
  for (const auto& level : kLevels) {
    const int lo = level[0];
    const int hi = level[4];
    // Blue to magenta, to red, to yellow, to green, to cyan, back towards blue.
    for (int step = 0; step < 24; ++step) {
      // Six phases of four steps. In each, one part moves through the levels while the other two
      // stay at lo or hi.
      const int phase = step / 4;
      const int k = step % 4;
      int r = lo, g = lo, b = lo;
      switch (phase) {
        case 0: r = level[k]; b = hi; break;
        // k stops at 3, so the rising part reaches hi only here: step 3 has red at level[3], step
        // 4 has red at hi and blue at level[4], full magenta.
        case 1: r = hi; b = level[4 - k]; break;
        case 2: r = hi; g = level[k]; break;
        case 3: g = hi; r = level[4 - k]; break;
        case 4: g = hi; b = level[k]; break;
        default: b = hi; g = level[4 - k]; break;
      }
      p[index++] = {Widen(r), Widen(g), Widen(b)};
    }
  }
  // The wheels end at 32 + 9 * 24 = 248, which leaves eight entries to fill.
  for (; index < 256; ++index) p[index] = {0, 0, 0};
  return p;
}

}  // namespace

const std::array<Rgb, 16>& EgaPalette() { return kEga; }

const std::array<Rgb, 256>& VgaPalette() {
  static const std::array<Rgb, 256> vga = MakeVga();
  return vga;
}
