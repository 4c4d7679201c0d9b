// PNG pictures in memory: decoding any PNG into colours (and, for a
// palette PNG, its palette and indices), and encoding an indexed PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/palette.h"

struct PngImage {
  int width = 0;
  int height = 0;
  // Every pixel's colour, row by row, as the file gives it (not laid over
  // anything), and its opacity: 0 fully transparent, 255 opaque.
  std::vector<Rgb> pixels;
  std::vector<uint8_t> alpha;
  // A palette PNG also keeps its palette, the opacity of each entry, and
  // each pixel's index into it.
  bool indexed = false;
  std::vector<Rgb> palette;
  std::vector<uint8_t> paletteAlpha;
  std::vector<uint8_t> indices;
};

// Reads only the signature and the header: the size of the picture. False,
// with a message, when bytes are not a PNG or the header is damaged.
bool ReadPngSize(const std::string& bytes, int& width, int& height, std::string& error);

// Decodes the whole picture. False, with a message, when bytes are not a PNG
// or the picture is damaged (a bad checksum, missing or cut-off data).
bool DecodePng(const std::string& bytes, PngImage& image, std::string& error);

// Encodes a palette PNG of width x height pixels; each entry of indices
// (row by row) is an index into palette (1 to 256 colours). The palette
// entry transparent, when not -1, is written fully transparent. False, with a
// message, when the picture cannot be encoded.
bool EncodeIndexedPng(int width, int height, const std::vector<uint8_t>& indices,
                      const std::vector<Rgb>& palette, std::string& png, std::string& error,
                      int transparent = -1);
