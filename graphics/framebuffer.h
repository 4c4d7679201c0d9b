// The screen behind the drawing calls, shared by the drawing code, the text
// renderer and the display backends.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

// Columns left..right of one row (inclusive); empty when left > right.
struct Span {
  int left = 1;
  int right = 0;
};

struct Framebuffer {
  bool open = false;  // between a successful InitGraph and CloseGraph
  int width = 0;
  int height = 0;
  bool palette256 = false;
  std::vector<uint8_t> pixels;  // width * height colour numbers
  // What changed since the last present: rows dirtyTop..dirtyBottom
  // (inclusive; dirtyTop > dirtyBottom when nothing did) and, in each row,
  // the columns changed[y] (height entries; empty for a row left alone).
  int dirtyTop = 1;
  int dirtyBottom = 0;
  std::vector<Span> changed;
  // Drawing state.
  int colour = 15;
  int fillColour = 15;
  int font = 0;
  int textSize = 1;
};

extern Framebuffer screen;

// Guard of every drawing call: reports uninitialised graphics and ends the
// program when the window never opened.
void RequireGraphics();

// Widens first..last (empty when first > last) to take in from..to.
inline void WidenRange(int& first, int& last, int from, int to) {
  if (first > last) {
    first = from;
    last = to;
    return;
  }
  if (from < first) first = from;
  if (to > last) last = to;
}

// Columns left..right of row y changed (all on the screen).
inline void MarkDirty(int y, int left, int right) {
  Span& span = screen.changed[static_cast<size_t>(y)];
  WidenRange(span.left, span.right, left, right);
  WidenRange(screen.dirtyTop, screen.dirtyBottom, y, y);
}

// Every pixel changed.
inline void MarkAllDirty() {
  screen.changed.assign(static_cast<size_t>(screen.height), Span{0, screen.width - 1});
  screen.dirtyTop = 0;
  screen.dirtyBottom = screen.height - 1;
}

// Nothing changed since now: what a present does once it handed the change
// over.
inline void ForgetChanges() {
  for (int y = screen.dirtyTop; y <= screen.dirtyBottom; ++y) screen.changed[static_cast<size_t>(y)] = Span{};
  screen.dirtyTop = 1;
  screen.dirtyBottom = 0;
}

// One clipped pixel in the given colour. Only a pixel that changes makes its
// row dirty, so drawing what is already there costs no present.
inline void Plot(int x, int y, int colour) {
  if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) return;
  uint8_t& pixel = screen.pixels[static_cast<size_t>(y) * screen.width + x];
  if (pixel == static_cast<uint8_t>(colour)) return;
  pixel = static_cast<uint8_t>(colour);
  MarkDirty(y, x, x);
}

// Fills n pixels of a row from first; true when any of them changed. Looks
// eight pixels at a time for the first one that differs.
inline bool FillRun(uint8_t* first, int n, uint8_t colour) {
  const uint64_t all = 0x0101010101010101ULL * colour;
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t eight;
    std::memcpy(&eight, first + i, sizeof eight);
    if (eight != all) break;
  }
  while (i < n && first[i] == colour) ++i;
  if (i == n) return false;
  std::memset(first + i, colour, static_cast<size_t>(n - i));
  return true;
}

// A clipped line in the given colour; the same pixels whichever end is first.
void PlotLine(int x1, int y1, int x2, int y2, int colour);
