// An 80 x 25 text screen in memory: characters and their colours, a cursor,
// and scrolling at the bottom. The console of the devices that have no
// terminal (the headless device, the browser page).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TextGrid {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  TextGrid();

  // Everything blank in the current colour, the cursor at (1, 1).
  void Clear();
  // 1-based; a position off the screen is ignored.
  void Cursor(int column, int row);
  void Colour(int colour) { colour_ = colour & 15; }
  // Characters at the cursor; '\n' goes to column 1 of the next line.
  void Write(const std::string& text);

  char At(int column, int row) const;
  int ColourAt(int column, int row) const;
  // A row without trailing blanks.
  std::string Row(int row) const;

 private:
  void PutChar(char c);

  std::vector<char> text_;
  std::vector<uint8_t> colours_;
  int column_ = 1;
  int row_ = 1;
  int colour_ = 7;
};
