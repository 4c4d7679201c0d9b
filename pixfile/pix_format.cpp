#include "pixfile/pix_format.h"

#include <cstdint>
#include <string>

#include "pixfile/file_errors.h"

namespace {

constexpr unsigned char kCR = 13, kLF = 10, kEndMark = 26;

// The byte at pos, with the next part of a stream read in when every byte
// so far has been passed; -1 at the end of the text.
int Peek(PixFile& file) {
  if (file.pos >= file.bytes.size()) {
    if (!file.more) return -1;
    file.more(file.bytes);
    file.pos = 0;
    if (file.bytes.empty()) return -1;
  }
  return static_cast<unsigned char>(file.bytes[file.pos]);
}

bool AtEnd(PixFile& file) {
  const int b = Peek(file);
  return b < 0 || b == kEndMark;
}

// Takes one byte; a CR, a LF, or a CR followed by a LF ends a line. True when
// a line ended.
bool Take(PixFile& file) {
  const int b = Peek(file);
  ++file.pos;
  if (b == kCR) {
    if (Peek(file) == kLF) ++file.pos;
    ++file.line;
    return true;
  }
  if (b == kLF) {
    ++file.line;
    return true;
  }
  return false;
}

int HexDigit(char ch) {
  if (ch >= '0' && ch <= '9') return ch - '0';
  if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
  if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
  return -1;
}

// A word read as a number, a byte at a time, so that a word of any length
// takes no memory: an optional sign, then decimal digits or "$" and
// hexadecimal digits, within the signed 32-bit range.
struct NumberWord {
  size_t length = 0;
  bool negative = false;
  bool hasSign = false;
  bool hex = false;
  bool digits = false;
  bool bad = false;
  int64_t magnitude = 0;

  void Add(char ch) {
    const size_t at = length++;
    if (bad) return;
    if (at == 0 && (ch == '+' || ch == '-')) {
      hasSign = true;
      negative = ch == '-';
      return;
    }
    if (ch == '$' && !hex && at == (hasSign ? 1u : 0u)) {
      hex = true;
      return;
    }
    const int digit = hex ? HexDigit(ch) : (ch >= '0' && ch <= '9' ? ch - '0' : -1);
    if (digit < 0) {
      bad = true;
      return;
    }
    digits = true;
    magnitude = magnitude * (hex ? 16 : 10) + digit;
    if (magnitude > (negative ? 2147483648LL : 2147483647LL)) bad = true;
  }
  // An empty word is no number either, but no error.
  bool Valid() const { return digits && !bad; }
  int32_t Value() const { return static_cast<int32_t>(negative ? -magnitude : magnitude); }
};

}  // namespace

void WritePixValue(PixFile& file, int32_t value) {
  file.bytes += std::to_string(value);
  file.bytes += "\r\n";
}

int32_t ReadPixValue(PixFile& file) {
  while (!AtEnd(file) && Peek(file) <= 32) Take(file);
  const int64_t line = file.line;
  NumberWord word;
  for (int b = Peek(file); b > 32; b = Peek(file)) {
    word.Add(static_cast<char>(b));
    ++file.pos;
  }
  int32_t value = 0;
  if (word.length > 0) {
    if (word.Valid()) {
      value = word.Value();
    } else if (file.error == 0) {
      file.error = kNoNumber;
      file.errorLine = line;
    }
  }
  while (!AtEnd(file)) {
    if (Take(file)) break;
  }
  return value;
}

bool PixAtEnd(PixFile& file) { return AtEnd(file); }

void RewindPix(PixFile& file) {
  if (file.more) file.bytes.clear();
  file.pos = 0;
  file.line = 1;
  file.error = 0;
  file.errorLine = 0;
}

bool ReadPixPicture(PixFile& file, PixPicture* picture) {
  const int8_t width = PixSize(ReadPixValue(file));
  if (file.error != 0) return false;
  const int8_t height = PixSize(ReadPixValue(file));
  if (file.error != 0) return false;
  if (picture != nullptr) {
    picture->width = width;
    picture->height = height;
    picture->cells.clear();
  }
  while (!PixAtEnd(file)) {
    const int16_t colour = PixColour(ReadPixValue(file));
    if (file.error != 0) return false;
    if (picture != nullptr) picture->cells.push_back(colour);
  }
  return true;
}

void WritePixPicture(PixFile& file, const PixPicture& picture) {
  WritePixValue(file, picture.width);
  WritePixValue(file, picture.height);
  size_t i = 0;
  for (int r = 0; r < picture.height; ++r)
    for (int c = 0; c < picture.width; ++c, ++i)
      WritePixValue(file, i < picture.cells.size() ? picture.cells[i] : 0);
}
