// Text rendering with the compiled-in fonts: DefaultFont as 8 x 8 bitmaps
// scaled by whole pixels, TriplexFont and SmallFont as 1-pixel strokes.
// Text is placed by its top-left corner (for the stroked fonts the cap
// line) and only glyph pixels are set, in the current colour.
#include "graphics/text.h"

#include <algorithm>
#include <bit>

#include "graphics/drawing.h"
#include "graphics/font_data.h"
#include "graphics/framebuffer.h"

namespace {

// The fonts are compiled in, so a stroked font can never fail to load and
// the replacement of a missing stroked font by DefaultFont size 1 cannot
// happen. A font number that names none of the three draws as DefaultFont.
const StrokeFont* StrokeFontOf(int font) {
  switch (font) {
    case TriplexFont:
      return &kTriplexFont;
    case SmallFont:
      return &kSmallFont;
    default:
      return nullptr;
  }
}

int SizeAtLeastOne(int size) { return size < 1 ? 1 : size; }

// units * num / den, rounded half up.
int ScaleRound(long units, long num, long den) {
  const long twice = 2 * units * num + den;
  const long d = 2 * den;
  return static_cast<int>(twice >= 0 ? twice / d : -((-twice + d - 1) / d));
}

struct Scale {
  long xNum, xDen, yNum, yDen;
  int X(long units) const { return ScaleRound(units, xNum, xDen); }
  int Y(long units) const { return ScaleRound(units, yNum, yDen); }
};

// Sizes scale the font's size-1 measures linearly.
Scale ScaleOf(const StrokeFont& f, int size) {
  const long n = SizeAtLeastOne(size);
  return {static_cast<long>(f.xNum) * n, f.xDen, static_cast<long>(f.yNum) * n, f.yDen};
}

const StrokeGlyph* GlyphOf(const StrokeFont& f, unsigned char code) {
  const int index = code - f.firstCode;
  if (index < 0 || index >= f.glyphCount) return nullptr;
  return &f.glyphs[index];
}

// Advance of one code in font units; codes without a glyph take no room.
int AdvanceUnits(const StrokeFont& f, unsigned char code) {
  if (code == kBlockCode) return f.blockAdvance;
  const StrokeGlyph* g = GlyphOf(f, code);
  return g ? g->advance : 0;
}

// Calls line(x1, y1, x2, y2) for every stroke segment and every row of a
// solid block of text drawn with its top-left at (x, y).
template <typename LineFn>
void WalkStrokes(const StrokeFont& f, int size, int x, int y, const std::string& text,
                 LineFn line) {
  const Scale s = ScaleOf(f, size);
  long pen = 0;  // in font units, so that rounding does not add up
  for (char ch : text) {
    const auto code = static_cast<unsigned char>(ch);
    if (code == kBlockCode) {
      const int left = x + s.X(pen);
      const int right = x + s.X(pen + f.blockRight);
      for (int row = y + s.Y(f.blockTop); row <= y + s.Y(f.blockBottom); ++row)
        line(left, row, right, row);
    } else if (const StrokeGlyph* g = GlyphOf(f, code)) {
      bool penDown = false;
      int lastX = 0, lastY = 0;
      for (int i = 0; i < g->count; ++i) {
        const StrokePoint& p = f.points[g->first + i];
        if (p.x == kPenUp) {
          penDown = false;
          continue;
        }
        const int px = x + s.X(pen + p.x);
        const int py = y + s.Y(p.y);
        // A stroke of one vertex is a dot.
        const bool single = !penDown && (i + 1 == g->count || f.points[g->first + i + 1].x == kPenUp);
        if (penDown || single) line(penDown ? lastX : px, penDown ? lastY : py, px, py);
        penDown = true;
        lastX = px;
        lastY = py;
      }
    }
    pen += AdvanceUnits(f, code);
  }
}

void DrawBitmapText(int x, int y, int size, const std::string& text) {
  const int n = SizeAtLeastOne(size);
  for (char ch : text) {
    const uint8_t* rows = kDefaultFontBitmap[static_cast<unsigned char>(ch)];
    for (int row = 0; row < 8; ++row) {
      for (int col = 0; col < 8; ++col) {
        if ((rows[row] & (0x80 >> col)) == 0) continue;
        for (int dy = 0; dy < n; ++dy)
          for (int dx = 0; dx < n; ++dx) Plot(x + col * n + dx, y + row * n + dy, screen.colour);
      }
    }
    x += 8 * n;
  }
}

}  // namespace

void OutTextXY(int16_t x, int16_t y, const std::string& text) {
  RequireGraphics();
  const StrokeFont* f = StrokeFontOf(screen.font);
  if (f == nullptr) {
    DrawBitmapText(x, y, screen.textSize, text);
    return;
  }
  const int colour = screen.colour;
  WalkStrokes(*f, screen.textSize, x, y, text,
              [colour](int x1, int y1, int x2, int y2) { PlotLine(x1, y1, x2, y2, colour); });
}

int TextWidth(int font, int size, const std::string& text) {
  const StrokeFont* f = StrokeFontOf(font);
  if (f == nullptr) return 8 * SizeAtLeastOne(size) * static_cast<int>(text.size());
  long units = 0;
  for (char ch : text) units += AdvanceUnits(*f, static_cast<unsigned char>(ch));
  return ScaleOf(*f, size).X(units);
}

InkSpan TextInk(int font, int size, const std::string& text) {
  InkSpan ink{1, 0};
  bool any = false;
  auto add = [&](int first, int last) {
    ink.first = any ? std::min(ink.first, first) : first;
    ink.last = any ? std::max(ink.last, last) : last;
    any = true;
  };
  const StrokeFont* f = StrokeFontOf(font);
  if (f == nullptr) {
    const int n = SizeAtLeastOne(size);
    for (size_t i = 0; i < text.size(); ++i) {
      uint8_t columns = 0;
      for (uint8_t row : kDefaultFontBitmap[static_cast<unsigned char>(text[i])]) columns |= row;
      if (columns == 0) continue;
      const int first = std::countl_zero(columns);
      const int last = 7 - std::countr_zero(columns);
      const int origin = static_cast<int>(i) * 8 * n;
      add(origin + first * n, origin + last * n + n - 1);
    }
    return ink;
  }
  // A line covers every column between its end points.
  WalkStrokes(*f, size, 0, 0, text,
              [&](int x1, int, int x2, int) { add(std::min(x1, x2), std::max(x1, x2)); });
  return ink;
}
