// A PIX file while one load or save runs: its text in memory. Reading walks
// through the bytes of a file read whole; writing collects the text that the
// file layer puts on disk when the file is closed. Nothing here knows the
// screen or the editor, so other programs can read and write PIX text too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct PixFile {
  std::string bytes;      // the whole file (reading) or the text so far (writing)
  size_t pos = 0;         // next byte to read
  int64_t line = 1;       // line of the byte at pos, counted from 1
  int error = 0;          // 106 once a line held no number, else 0
  int64_t errorLine = 0;  // the line of that first bad number
};
