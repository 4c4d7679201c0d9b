// PNG pictures in memory: decoding any PNG into colours (and, for a
// palette PNG, its palette and indices), and encoding an indexed PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/palette.h"
#include "convert/png_image.h"

// Reads only the signature and the header: the size of the picture. False,
// with a message, when bytes are not a PNG or the header is damaged.
bool ReadPngSize(const std::string& bytes, int& width, int& height, std::string& error);

// Decodes the whole picture, and the scale its text chunk states. False, with a message, when bytes are not a PNG
// or the picture is damaged (a bad checksum, missing or cut-off data).
bool DecodePng(const std::string& bytes, PngImage& image, std::string& error);

// Encodes a palette PNG of width x height pixels; each entry of indices
// (row by row) is an index into palette (1 to 256 colours). The palette
// entry transparent, when not -1, is written fully transparent; a
// statedScale of 2 or more is told in a text chunk ("pixed scale"), for
// import to read the picture cell by cell. False, with a message, when the
// picture cannot be encoded.
bool EncodeIndexedPng(int width, int height, const std::vector<uint8_t>& indices,
                      const std::vector<Rgb>& palette, std::string& png, std::string& error,
                      int transparent = -1, int statedScale = 0);
