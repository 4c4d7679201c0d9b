// Graphics device: one 8-bit framebuffer with the classic drawing calls.
// Coordinates are 16-bit signed, end points and corners inclusive, and
// everything is clipped to the screen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr int16_t EGA = 3;
constexpr int16_t EGAHi = 1;
constexpr int SolidFill = 1;
// How PutImage puts an image's pixels onto the screen's: copied,
// exclusive-or, or, and, or copied inverted. Any other number copies.
constexpr int CopyPut = 0;
constexpr int XORPut = 1;
constexpr int OrPut = 2;
constexpr int AndPut = 3;
constexpr int NotPut = 4;
constexpr int HorizDir = 0;
constexpr int DefaultFont = 0;
constexpr int TriplexFont = 1;
constexpr int SmallFont = 2;

// Number the user driver gets from InstallUserDriver.
constexpr int16_t kUserDriverNumber = 10;

using DetectRoutine = int16_t (*)();
// A saved screen rectangle: width and height (16 bits each, low byte
// first), then one byte per pixel.
using ImageBuffer = std::vector<uint8_t>;
// The largest box an image holds: a side that fits its 16 bits, and no more
// pixels than the largest screen.
constexpr size_t kMaxImageSide = 0xFFFF;
constexpr size_t kMaxImagePixels = 640 * 480;

int16_t InstallUserDriver(const std::string& name, DetectRoutine detect);
void InitGraph(int16_t driver, int16_t mode, const std::string& path);
void CloseGraph();
void ClearDevice();
void SetColor(int colour);
void SetFillStyle(int pattern, int colour);
void SetTextStyle(int font, int direction, int size);
void Line(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void Rectangle(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void Bar(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void OutTextXY(int16_t x, int16_t y, const std::string& text);
// Bytes of the image of the box, or 0 when the box is larger than an image
// holds; GetImage then leaves buffer empty (PutImage of it draws nothing)
// and says so on standard error.
size_t ImageSize(int16_t x1, int16_t y1, int16_t x2, int16_t y2);
void GetImage(int16_t x1, int16_t y1, int16_t x2, int16_t y2, ImageBuffer& buffer);
void PutImage(int16_t x, int16_t y, const ImageBuffer& buffer, int op);
int GetPixel(int16_t x, int16_t y);
void PutPixel(int16_t x, int16_t y, int colour);
