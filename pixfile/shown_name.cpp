/*
 * Walks the name from left to right, a byte or a whole UTF-8 sequence at a time, and appends it
 * either as it is or as an escape.
 */
#include "pixfile/shown_name.h"

#include <algorithm>
#include <cstring>

std::string ShownName(const std::string& name) {
  static const char kLetters[] = "abtnvfr";  // escapes of bytes 7 to 13
  std::string text;
  // Three digits each time, so that a digit following in the name cannot be taken for part of the
  // escape: byte 27 gives \033.
  const auto octal = [&text](unsigned char byte) {
    text += '\\';
    text += static_cast<char>('0' + (byte >> 6));
    text += static_cast<char>('0' + ((byte >> 3) & 7));
    text += static_cast<char>('0' + (byte & 7));
  };
  // Past the end this gives 0, which no range below accepts, so a sequence cut short there counts
  // as invalid.
  const auto at = [&name](size_t i) { return i < name.size() ? static_cast<unsigned char>(name[i]) : 0; };
  for (size_t i = 0; i < name.size();) {
    const unsigned char byte = at(i);
    if (byte == '\\') {
      text += "\\\\";
      ++i;
    } else if (byte >= 7 && byte <= 13) {
      text += '\\';
      text += kLetters[byte - 7];
      ++i;
    } else if (byte < 0x20 || byte == 0x7F) {
      octal(byte);
      ++i;
    } else if (byte < 0x80) {
      text += static_cast<char>(byte);
      ++i;
    } else {
      // The length of a valid UTF-8 sequence here, or 0; the second byte's
      // range rules out overlong forms, surrogates and code points past
      // U+10FFFF.
      size_t length = 0;
      unsigned char low = 0x80, high = 0xBF;
      if (byte >= 0xC2 && byte <= 0xDF) length = 2;
      if (byte >= 0xE0 && byte <= 0xEF) length = 3;
      if (byte >= 0xF0 && byte <= 0xF4) length = 4;
      if (byte == 0xE0) low = 0xA0;
      if (byte == 0xED) high = 0x9F;
      if (byte == 0xF0) low = 0x90;
      if (byte == 0xF4) high = 0x8F;
      bool valid = length > 0 && at(i + 1) >= low && at(i + 1) <= high;
      for (size_t k = 2; k < length; ++k) valid = valid && at(i + k) >= 0x80 && at(i + k) <= 0xBF;
      // U+0080 to U+009F are control characters too.
      const bool control = byte == 0xC2 && at(i + 1) <= 0x9F;
      if (!valid || control) {
        // An invalid byte is escaped alone, since the next one may begin a valid sequence; a
        // control character goes whole: C2 85 gives \302\205.
        const size_t count = valid ? length : 1;
        for (size_t k = 0; k < count; ++k) octal(at(i + k));
        i += count;
      } else {
        text.append(name, i, length);
        i += length;
      }
    }
  }
  return text;
}
