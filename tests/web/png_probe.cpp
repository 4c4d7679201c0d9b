// What pixconv import reads in a PNG, for the page's tests: each line of
// standard input is one PNG file in base64, and each line of standard
// output is pixconv's answer to it in JSON, as far as the page's own
// palette reader goes (before the picture is mapped to PIX colours):
//   {"refused":"damaged PNG file: ..."}   what pixconv says after "IN.png: "
//   {"size":"is 128 x 1 pixels; ..."}     a picture no PIX file can hold
//   {"indexed":false}                     read, and no palette PNG
//   {"width":W,"height":H,"palette":[r,g,b,...],"alpha":[...],"indices":[...]}
// Reading follows pixconv import's order: the header, the size a PIX file
// can hold, then the whole picture.
#include <iostream>
#include <string>
#include <vector>

#include "convert/convert.h"
#include "pixconv/png_codec.h"

namespace {

std::string FromBase64(const std::string& text) {
  std::string out;
  int bits = 0;
  int value = 0;
  for (const char c : text) {
    int digit = -1;
    if (c >= 'A' && c <= 'Z') digit = c - 'A';
    else if (c >= 'a' && c <= 'z') digit = c - 'a' + 26;
    else if (c >= '0' && c <= '9') digit = c - '0' + 52;
    else if (c == '+') digit = 62;
    else if (c == '/') digit = 63;
    if (digit < 0) continue;
    value = value << 6 | digit;
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  return out;
}

std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (const char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

template <typename Numbers>
std::string List(const Numbers& numbers) {
  std::string out = "[";
  // Appended piece by piece: GCC 12's Release build takes "," +
  // std::string&& for an overlapping copy (-Wrestrict).
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (i > 0) out += ',';
    out += std::to_string(numbers[i]);
  }
  return out + "]";
}

std::string Answer(const std::string& bytes) {
  int width = 0;
  int height = 0;
  std::string error;
  if (!ReadPngSize(bytes, width, height, error)) return "{\"refused\":" + Quoted(error) + "}";
  if (width > kPixSide || height > kPixSide) return "{\"size\":" + Quoted(ImportSizeRefusal(width, height, true)) + "}";
  PngImage image;
  if (!DecodePng(bytes, image, error)) return "{\"refused\":" + Quoted(error) + "}";
  if (!image.indexed) return "{\"indexed\":false}";
  std::vector<int> palette;
  for (const Rgb& c : image.palette) palette.insert(palette.end(), {c.r, c.g, c.b});
  return "{\"width\":" + std::to_string(image.width) + ",\"height\":" + std::to_string(image.height) +
         ",\"palette\":" + List(palette) + ",\"alpha\":" + List(image.paletteAlpha) +
         ",\"indices\":" + List(image.indices) + "}";
}

}  // namespace

int main() {
  std::string line;
  while (std::getline(std::cin, line)) std::cout << Answer(FromBase64(line)) << std::endl;
  return 0;
}
