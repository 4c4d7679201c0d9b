/*
 * Reads and writes PIX text, one number a line: width, height, then the cells row by row. Reading
 * moves pos and line forward through the bytes in memory, and the first bad number stays in error
 * and errorLine until RewindPix clears them. ReadPixPicture stops at that error, so a file that
 * has failed must be rewound before it is read again.
 */
#include "files/pix_format.h"

#include <string>

namespace {

constexpr unsigned char kCR = 13, kLF = 10, kEndMark = 26;

bool AtEnd(const PixFile& file) {
  // An end mark ends the text even when bytes follow it; pos stays on it, so further reads give 0
  // without an error.
  return file.pos >= file.bytes.size() ||
         static_cast<unsigned char>(file.bytes[file.pos]) == kEndMark;
}

unsigned char Byte(const PixFile& file) { return static_cast<unsigned char>(file.bytes[file.pos]); }

// Takes one byte; a CR, a LF, or a CR followed by a LF ends a line. True when
// a line ended.
bool Take(PixFile& file) {
  const unsigned char b = Byte(file);
  ++file.pos;
  if (b == kCR) {
    // CR LF must count as one line end, or errorLine would run ahead and the LF would read as an
    // empty line.
    if (file.pos < file.bytes.size() && Byte(file) == kLF) ++file.pos;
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

// A whole word as a number: optional sign, then decimal digits or "$" and
// hexadecimal digits, within the signed 32-bit range.
bool ParseNumber(const std::string& word, int32_t& value) {
  size_t i = 0;
  bool negative = false;
  // The sign comes before the "$": "-$1F" is -31.
  if (i < word.size() && (word[i] == '+' || word[i] == '-')) negative = word[i++] == '-';
  int base = 10;
  if (i < word.size() && word[i] == '$') {
    base = 16;
    ++i;
  }
  // A sign or "$" with no digit after it is no number.
  if (i == word.size()) return false;
  // The negative side reaches one further, so -2147483648 is accepted while "$FFFFFFFF" is
  // refused.
  const int64_t limit = negative ? 2147483648LL : 2147483647LL;
  int64_t magnitude = 0;
  for (; i < word.size(); ++i) {
    const int digit = base == 16 ? HexDigit(word[i]) : (word[i] >= '0' && word[i] <= '9' ? word[i] - '0' : -1);
    if (digit < 0) return false;
    magnitude = magnitude * base + digit;
    // Tested after each digit, so magnitude cannot overflow its 64 bits however long the word is.
    if (magnitude > limit) return false;
  }
  value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return true;
}

}  // namespace

void WritePixValue(PixFile& file, int32_t value) {
  file.bytes += std::to_string(value);
  file.bytes += "\r\n";
}

int32_t ReadPixValue(PixFile& file) {
  while (!AtEnd(file) && Byte(file) <= 32) Take(file);
  const size_t start = file.pos;
  // Taken after the blanks are skipped, so an error names the line the word stands on.
  const int64_t line = file.line;
  while (file.pos < file.bytes.size() && Byte(file) > 32) ++file.pos;
  int32_t value = 0;
  if (file.pos > start && !ParseNumber(file.bytes.substr(start, file.pos - start), value)) {
    value = 0;
    // A later bad number also reads as 0 but leaves the first one's line in place.
    if (file.error == 0) {
      file.error = kPixNoNumber;
      file.errorLine = line;
    }
  }
  // The rest of the line is dropped: "12 abc" gives 12, and the next read starts on the following
  // line.
  while (!AtEnd(file)) {
    if (Take(file)) break;
  }
  return value;
}

bool PixAtEnd(const PixFile& file) { return AtEnd(file); }

void RewindPix(PixFile& file) {
  file.pos = 0;
  file.line = 1;
  file.error = 0;
  file.errorLine = 0;
}

// With a null picture the file is just checked. After a bad cell, picture keeps the size and the
// cells read before it.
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
  // The file's length decides how many cells there are, not width times height.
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
  // Exactly width times height cells are written: missing ones become 0 and surplus ones are left
  // out.
  size_t i = 0;
  for (int r = 0; r < picture.height; ++r)
    for (int c = 0; c < picture.width; ++c, ++i)
      WritePixValue(file, i < picture.cells.size() ? picture.cells[i] : 0);
}
