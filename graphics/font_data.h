// The three compiled-in fonts. The tables are made at build time by
// graphics/fontgen from Debian's console and Hershey font data.
#pragma once

#include <cstdint>

// 8 x 8 bitmaps of all 256 codes of code page 437, one byte per row, the
// most significant bit leftmost.
extern const uint8_t kDefaultFontBitmap[256][8];

// One vertex of a stroked glyph in font units: x from the glyph's origin
// (its left bound), y from the cap line, downwards. A vertex with
// x == kPenUp ends the current stroke.
struct StrokePoint {
  int8_t x;
  int8_t y;
};
constexpr int8_t kPenUp = -128;

struct StrokeGlyph {
  uint16_t first;   // index of its first vertex in the font's points
  uint16_t count;   // number of vertices, pen-ups included
  uint8_t advance;  // distance to the next glyph's origin, in font units
};

struct StrokeFont {
  // Codes firstCode .. firstCode + glyphCount - 1 have glyphs.
  int firstCode;
  int glyphCount;
  const StrokeGlyph* glyphs;
  const StrokePoint* points;
  // Pixels per font unit at size 1, across and down, as fractions.
  int xNum, xDen, yNum, yDen;
  // The solid block (code 219): a filled box from x = 0 to blockRight and
  // from y = blockTop to blockBottom, in font units; it spans the full
  // height of the font's glyphs.
  int blockRight, blockTop, blockBottom, blockAdvance;
};

extern const StrokeFont kTriplexFont;
extern const StrokeFont kSmallFont;

// The code of the solid block in the stroked fonts.
constexpr int kBlockCode = 219;
