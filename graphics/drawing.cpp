/*
 * Draws lines, bars, images and single pixels into the one 8-bit framebuffer, screen, clipped to
 * its edges. InitGraph opens the device and, on success, sets the buffer up; the drawing calls and
 * setters then check with RequireGraphics that it is open and end the program otherwise. Colours
 * and font chosen by the setters stay in screen for later calls. No pixel goes to the device from
 * here: changed columns are recorded row by row, and PresentScreen hands them over later.
 */
#include "graphics/drawing.h"

#include <algorithm>
#include <cstdlib>

#include "graphics/console.h"
#include "graphics/device.h"
#include "graphics/framebuffer.h"

Framebuffer screen;

namespace {

// Keeps the low 8 bits, so values wrap rather than stop at the ends: 256 becomes 0 and -1 becomes
// 255.
int ClampColour(int colour) { return colour & 0xFF; }

}  // namespace

void RequireGraphics() {
  if (screen.open) return;
  CurrentConsole().Write("BGI Error: Graphics not initialized (use InitGraph)\n");
  Terminate(1);
}

void PlotLine(int x1, int y1, int x2, int y2, int colour) {
  // Always walk from the lesser end so that both directions set the same pixels.
  if (x2 < x1 || (x2 == x1 && y2 < y1)) {
    // An exact tie is rounded towards the walk's start, so (0,0)-(4,2) walked backwards would set
    // (3,2) and (1,1) instead of (3,1) and (1,0).
    std::swap(x1, x2);
    std::swap(y1, y2);
  }
  const int dx = x2 - x1;
  const int dy = std::abs(y2 - y1);
  const int sy = y1 < y2 ? 1 : -1;
  if (dx == 0) {
    int top = std::max(std::min(y1, y2), 0);
    int bottom = std::min(std::max(y1, y2), screen.height - 1);
    if (x1 < 0 || x1 >= screen.width) return;
    for (int y = top; y <= bottom; ++y) Plot(x1, y, colour);
    return;
  }
  if (dy == 0) {
    if (y1 < 0 || y1 >= screen.height) return;
    int left = std::max(x1, 0);
    int right = std::min(x2, screen.width - 1);
    if (left > right) return;
    if (FillRun(&screen.pixels[static_cast<size_t>(y1) * screen.width + left], right - left + 1,
                static_cast<uint8_t>(colour)))
      MarkDirty(y1, left, right);
    return;
  }
  int x = x1;
  int y = y1;
  if (dx >= dy) {
    // Integer error term: y steps after a plot that finds it above zero. For (0,0)-(4,2) err reads
    // 0, 4, 0, 4, 0 at the plots, giving (0,0), (1,0), (2,1), (3,1), (4,2).
    int err = 2 * dy - dx;
    for (int i = 0; i <= dx; ++i) {
      Plot(x, y, colour);
      if (err > 0) {
        y += sy;
        err -= 2 * dx;
      }
      err += 2 * dy;
      ++x;
    }
  } else {
    // Steep lines step y every time and x by the error term, so that no row is left out. The
    // direction sy is needed because y may still fall after the ends were ordered.
    int err = 2 * dx - dy;
    for (int i = 0; i <= dy; ++i) {
      Plot(x, y, colour);
      if (err > 0) {
        ++x;
        err -= 2 * dy;
      }
      err += 2 * dx;
      y += sy;
    }
  }
}

int16_t InstallUserDriver(const std::string& /*name*/, DetectRoutine /*detect*/) {
  // The detection routine is kept only because the interface asks for one;
  // the caller always passes an explicit mode.
  return kUserDriverNumber;
}

void InitGraph(int16_t driver, int16_t mode, const std::string& /*path*/) {
  int height = 0;
  bool palette256 = false;
  if (driver == EGA && mode == EGAHi) {
    height = 350;
  } else if (driver == kUserDriverNumber && mode == 1) {
    height = 400;
    palette256 = true;
  } else if (driver == kUserDriverNumber && mode == 2) {
    height = 480;
    palette256 = true;
  }
  // Closed first, so that a failed opening leaves no earlier screen to draw on.
  screen.open = false;
  std::string reason = "unknown graphics driver or mode";
  // An unknown mode leaves height at 0 and is refused before the device is asked, with the reason
  // preset above.
  if (height == 0 || !CurrentScreen().OpenScreen(640, height, palette256, reason)) {
    // Only the reason is written here, on standard error. Graphics stay
    // closed, so the next drawing call writes the report on the console and
    // ends the program.
    CurrentConsole().ErrorWrite("pixed: cannot open the graphics screen: " + reason + "\n");
    return;
  }
  screen = Framebuffer{};
  screen.open = true;
  screen.width = 640;
  screen.height = height;
  screen.palette256 = palette256;
  screen.pixels.assign(static_cast<size_t>(640) * height, 0);
  MarkAllDirty();
}

void CloseGraph() {
  if (screen.open) CurrentScreen().CloseScreen();
  screen.open = false;
}

void ClearDevice() {
  RequireGraphics();
  std::fill(screen.pixels.begin(), screen.pixels.end(), 0);
  MarkAllDirty();
}

void SetColor(int colour) {
  RequireGraphics();
  screen.colour = ClampColour(colour);
}

void SetFillStyle(int /*pattern*/, int colour) {
  RequireGraphics();
  screen.fillColour = ClampColour(colour);
}

void SetTextStyle(int font, int /*direction*/, int size) {
  RequireGraphics();
  screen.font = font;
  screen.textSize = size < 1 ? 1 : size;
}

void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  RequireGraphics();
  PlotLine(x1, y1, x2, y2, screen.colour);
}

void Rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  RequireGraphics();
  PlotLine(x1, y1, x2, y1, screen.colour);
  PlotLine(x2, y1, x2, y2, screen.colour);
  PlotLine(x1, y2, x2, y2, screen.colour);
  PlotLine(x1, y1, x1, y2, screen.colour);
}

void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  RequireGraphics();
  // Corners come top-left first; a box given the other way round (a cell
  // whose coordinates wrapped past the 16-bit range) is empty.
  int left = std::max<int>(x1, 0);
  int right = std::min<int>(x2, screen.width - 1);
  int top = std::max<int>(y1, 0);
  int bottom = std::min<int>(y2, screen.height - 1);
  if (left > right || top > bottom) return;
  for (int y = top; y <= bottom; ++y) {
    if (FillRun(&screen.pixels[static_cast<size_t>(y) * screen.width + left], right - left + 1,
                static_cast<uint8_t>(screen.fillColour)))
      MarkDirty(y, left, right);
  }
}

size_t ImageSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2) {
  // The subtraction is done in int, so it cannot wrap at 16 bits: -32768 to 32767 gives a side of
  // 65536, which is refused. Testing the sides first also keeps w * h within 32 bits. A full 640 x
  // 480 box gives 307204.
  const size_t w = static_cast<size_t>(std::abs(x2 - x1)) + 1;
  const size_t h = static_cast<size_t>(std::abs(y2 - y1)) + 1;
  if (w > kMaxImageSide || h > kMaxImageSide || w * h > kMaxImagePixels) return 0;
  return 4 + w * h;
}

void GetImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ImageBuffer& buffer) {
  RequireGraphics();
  const size_t size = ImageSize(x1, y1, x2, y2);
  const int left = std::min(x1, x2);
  const int top = std::min(y1, y2);
  const int w = std::abs(x2 - x1) + 1;
  const int h = std::abs(y2 - y1) + 1;
  if (size == 0) {
    buffer.clear();
    CurrentConsole().ErrorWrite("pixed: GetImage: a box of " + std::to_string(w) + " x " +
                               std::to_string(h) + " pixels is larger than an image holds\n");
    return;
  }
  buffer.assign(size, 0);
  // Low byte first whatever the machine, as PutImage reads it: a width of 640 is stored as 128, 2.
  buffer[0] = static_cast<uint8_t>(w & 0xFF);
  buffer[1] = static_cast<uint8_t>(w >> 8);
  buffer[2] = static_cast<uint8_t>(h & 0xFF);
  buffer[3] = static_cast<uint8_t>(h >> 8);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // GetPixel answers 0 outside the screen, so those parts of the box are saved as colour 0.
      buffer[4 + static_cast<size_t>(y) * w + x] = static_cast<uint8_t>(GetPixel(static_cast<int16_t>(left + x), static_cast<int16_t>(top + y)));
    }
  }
}

namespace {

// A pixel of an image put onto a screen pixel by the operation.
uint8_t Combine(uint8_t screenPixel, uint8_t imagePixel, int op) {
  switch (op) {
    case XORPut:
      // Putting the same image twice restores the screen: 5 ^ 3 is 6, and 6 ^ 3 is 5 again.
      return static_cast<uint8_t>(screenPixel ^ imagePixel);
    case OrPut:
      return static_cast<uint8_t>(screenPixel | imagePixel);
    case AndPut:
      return static_cast<uint8_t>(screenPixel & imagePixel);
    case NotPut:
      return static_cast<uint8_t>(~imagePixel);
    default:
      return imagePixel;
  }
}

}  // namespace

void PutImage(int16_t x, int16_t y, const ImageBuffer& buffer, int op) {
  RequireGraphics();
  if (buffer.size() < 4) return;
  const int w = buffer[0] | (buffer[1] << 8);
  const int h = buffer[2] | (buffer[3] << 8);
  // A buffer shorter than its header promises is refused whole, so the indexing below stays inside
  // it.
  if (buffer.size() < 4 + static_cast<size_t>(w) * h) return;
  for (int row = 0; row < h; ++row) {
    const int sy = y + row;
    if (sy < 0 || sy >= screen.height) continue;
    Span changed;
    for (int col = 0; col < w; ++col) {
      const int sx = x + col;
      if (sx < 0 || sx >= screen.width) continue;
      uint8_t& pixel = screen.pixels[static_cast<size_t>(sy) * screen.width + sx];
      const uint8_t put = Combine(pixel, buffer[4 + static_cast<size_t>(row) * w + col], op);
      if (put == pixel) continue;
      pixel = put;
      // The first changed pixel sets left and each later one moves right, so changes at 10, 12 and
      // 15 mark columns 10 to 15.
      if (changed.left > changed.right) changed.left = sx;
      changed.right = sx;
    }
    if (changed.left <= changed.right) MarkDirty(sy, changed.left, changed.right);
  }
}

int GetPixel(int16_t x, int16_t y) {
  RequireGraphics();
  // A caller cannot tell a point off the screen from a pixel of colour 0.
  if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) return 0;
  return screen.pixels[static_cast<size_t>(y) * screen.width + x];
}

void PutPixel(int16_t x, int16_t y, int colour) {
  RequireGraphics();
  Plot(x, y, ClampColour(colour));
}
