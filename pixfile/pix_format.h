// PIX text: one decimal number per line, each line ended by CR LF. Line 1 is
// the width, line 2 the height, then one colour per cell, row by row.
#pragma once

#include <cstdint>
#include <vector>

#include "pixfile/pix_file.h"

// Appends the decimal text of value and CR LF.
void WritePixValue(PixFile& file, int32_t value);

// Reads the next number and moves to the start of the following line.
// Blanks, control characters and blank lines before the number are passed
// over; the number is the word that follows ("+" or "-" allowed, "$" for
// hexadecimal in either case, signed 32-bit range); the rest of its line is
// skipped. A line ends at CR LF, CR or LF. The end of the text or a byte 26
// gives 0. A word that is not a number gives 0 and sets file.error to 106
// (the first such line is kept in file.errorLine).
int32_t ReadPixValue(PixFile& file);

// True when nothing is left to read, or the next byte is 26 (a stream reads
// its next part to tell).
bool PixAtEnd(PixFile& file);

// Back to the start of the text, with no error; a stream must be put back
// to the start of its file too.
void RewindPix(PixFile& file);

// The low 8 bits of a size and the low 16 bits of a colour, signed.
inline int8_t PixSize(int32_t value) { return static_cast<int8_t>(value); }
inline int16_t PixColour(int32_t value) { return static_cast<int16_t>(value); }

// A whole picture as a reader sees it: the sizes and the values in the order
// they stand in the file (the reader never compares their number with
// width x height).
struct PixPicture {
  int8_t width = 0;
  int8_t height = 0;
  std::vector<int16_t> cells;
};

// Reads the sizes and then values until the end, as the editor's load does;
// stops at the first line that holds no number (false, file.error set). When
// picture is null the values are only checked.
bool ReadPixPicture(PixFile& file, PixPicture* picture);

// Writes the sizes and then width x height values from cells (row by row;
// a width or height of 0 or below writes no cell line; missing cells are 0).
void WritePixPicture(PixFile& file, const PixPicture& picture);
