// A PIX file while one load or save runs. Reading walks through the file's
// bytes, a part at a time when it is read as a stream; writing collects the
// text that the file layer puts on disk when the file is closed. Nothing
// here knows the screen or the editor, so other programs can read and write
// PIX text too.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

struct PixFile {
  // Reading: the whole text, or, read as a stream, the part of the file
  // being walked through. Writing: the text so far.
  std::string bytes;
  size_t pos = 0;         // next byte to read in bytes
  int64_t line = 1;       // line of the byte at pos, counted from 1
  int error = 0;          // kNoNumber once a line held no number, else 0
  int64_t errorLine = 0;  // the line of that first bad number
  // Read as a stream: called when every byte of bytes has been passed, to
  // put the next part of the file there (nothing at its end). Unset: bytes
  // is the whole text.
  std::function<void(std::string& next)> more;
};
