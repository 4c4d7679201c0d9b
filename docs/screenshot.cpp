// Makes the README's screenshot: runs the whole editor on the headless
// device in the 16-colour mode, paints a small picture through the grid
// editor with the keys a user would type, and writes the screen, as it
// stands while the editor waits for the next key, as a palette PNG.
//
//   pixed_screenshot OUT.png

#include <cstdio>
#include <string>
#include <vector>

#include "backends/headless/headless_device.h"
#include "base/palette.h"
#include "graphics/framebuffer.h"
#include "pixconv/png_codec.h"
#include "program/startup.h"

namespace {

// The picture, one character a cell: '.' stays black, a hexadecimal digit
// is the colour number.
const char* const kPicture[] = {
    "..............................",
    ".....EEEEEE...................",
    "...EEEEEEEEEE.................",
    "..EEEEEEEEEEEE......44...44...",
    ".EEE00EEEE00EEE....4CC4.4CC4..",
    ".EEE00EEEE00EEE...4CCCC4CCCC4.",
    "EEEEEEEEEEEEEEEE..4CFCCCCCCC4.",
    "EEEEEEEEEEEEEEEE..4CCCCCCCCC4.",
    "EEE0EEEEEEEE0EEE...4CCCCCCC4..",
    ".EEE0EEEEEE0EEE.....4CCCCC4...",
    ".EEEE000000EEEE......4CCC4....",
    "..EEEEEEEEEEEE........4C4.....",
    "...EEEEEEEEEE..........4......",
    ".....EEEEEE...................",
    "..............................",
    "..99999999999999999999999999..",
    "..9BBBBBBBBBBBBBBBBBBBBBBBB9..",
    "..99999999999999999999999999..",
};

int HexValue(char ch) { return ch >= 'A' ? ch - 'A' + 10 : ch - '0'; }

// Keys that bring the active colour from `from` to `to` with the plus key
// (16 colours, step 1, wrapping from 15 to 0).
std::string ColourKeys(int from, int to) { return std::string(static_cast<size_t>((to - from + 16) % 16), '+'); }

std::string PaintingScript() {
  // Down three times to "Edit picture", Enter.
  std::string keys = "{Down}{Down}{Down}{Enter}";
  int colour = 0;
  const int rows = static_cast<int>(sizeof kPicture / sizeof kPicture[0]);
  for (int r = 0; r < rows; ++r) {
    const std::string line = kPicture[r];
    const int width = static_cast<int>(line.size());
    const bool leftwards = r % 2 == 1;
    for (int i = 0; i < width; ++i) {
      const int c = leftwards ? width - 1 - i : i;
      if (line[static_cast<size_t>(c)] != '.') {
        const int wanted = HexValue(line[static_cast<size_t>(c)]);
        keys += ColourKeys(colour, wanted);
        colour = wanted;
        keys += ' ';
      }
      if (i + 1 < width) keys += leftwards ? "{Left}" : "{Right}";
    }
    keys += "{Down}";
  }
  // End on a yellow swatch, with the cursor on an empty cell under the
  // heart (the last row was painted leftwards, so the cursor is in column 0).
  keys += ColourKeys(colour, 14);
  keys += "{Up}{Up}{Up}{Up}";
  for (int i = 0; i < 20; ++i) keys += "{Right}";
  return keys;
}

bool WriteBytes(const std::string& name, const std::string& bytes) {
  FILE* file = std::fopen(name.c_str(), "wb");
  if (file == nullptr) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: pixed_screenshot OUT.png\n");
    return 2;
  }
  HeadlessDevice device;
  device.AddKeys(PaintingScript());
  SetDevice(&device);
  const char* const words[] = {"pixed", "e", nullptr};
  try {
    const int code = ProgramEntry(2, words);
    std::fprintf(stderr, "pixed_screenshot: the editor ended (exit code %d) before the keys ran out\n", code);
    return 1;
  } catch (const ScriptExhausted&) {
    // The editor is waiting for the next key: the screen is complete.
  }
  if (!screen.open || screen.width != 640 || screen.height != 350) {
    std::fprintf(stderr, "pixed_screenshot: the 640 x 350 screen is not open\n");
    return 1;
  }
  std::vector<Rgb> palette(EgaPalette().begin(), EgaPalette().end());
  std::vector<uint8_t> indices(screen.pixels.size());
  for (size_t i = 0; i < indices.size(); ++i) indices[i] = screen.pixels[i] & 15;
  std::string png, error;
  if (!EncodeIndexedPng(screen.width, screen.height, indices, palette, png, error)) {
    std::fprintf(stderr, "pixed_screenshot: %s\n", error.c_str());
    return 1;
  }
  if (!WriteBytes(argv[1], png)) {
    std::perror(argv[1]);
    return 1;
  }
  return 0;
}
