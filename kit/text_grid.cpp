/*
 * Keeps characters and colours in two parallel arrays, row after row, under a 1-based cursor.
 * Write hands its characters one by one to PutChar, where wrapping and scrolling happen. The
 * readers turn 1-based positions into indexes directly, so their callers must pass a position on
 * the screen.
 */
#include "kit/text_grid.h"

#include <algorithm>

TextGrid::TextGrid() : text_(kColumns * kRows, ' '), colours_(kColumns * kRows, 7) {}

void TextGrid::Clear() {
  std::fill(text_.begin(), text_.end(), ' ');
  std::fill(colours_.begin(), colours_.end(), static_cast<uint8_t>(colour_));
  column_ = 1;
  row_ = 1;
}

void TextGrid::Cursor(int column, int row) {
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  column_ = column;
  row_ = row;
}

void TextGrid::PutChar(char c) {
  if (c == '\n') {
    column_ = 1;
    if (++row_ > kRows) {
      std::rotate(text_.begin(), text_.begin() + kColumns, text_.end());
      std::fill(text_.end() - kColumns, text_.end(), ' ');
      std::rotate(colours_.begin(), colours_.begin() + kColumns, colours_.end());
      row_ = kRows;
    }
    return;
  }
  // The wrap waits for the next character: after column 80 the cursor rests at 81, so filling the
  // last row does not scroll the screen yet.
  if (column_ > kColumns) PutChar('\n');
  const size_t at = static_cast<size_t>(row_ - 1) * kColumns + (column_ - 1);
  text_[at] = c;
  colours_[at] = static_cast<uint8_t>(colour_);
  ++column_;
}

void TextGrid::Write(const std::string& text) {
  for (char c : text) PutChar(c);
}

char TextGrid::At(int column, int row) const {
  return text_[static_cast<size_t>(row - 1) * kColumns + (column - 1)];
}

int TextGrid::ColourAt(int column, int row) const {
  return colours_[static_cast<size_t>(row - 1) * kColumns + (column - 1)];
}

std::string TextGrid::Row(int row) const {
  std::string line(text_.begin() + (row - 1) * kColumns, text_.begin() + row * kColumns);
  // In a blank row nothing is found, and npos + 1 wraps to 0, so the whole line is erased.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}
