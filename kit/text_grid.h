// An 80 x 25 text screen in memory: characters and their colours, a cursor,
// and scrolling at the bottom; and the text console over it, of the devices
// that have no terminal (the headless device, the browser page).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "graphics/device.h"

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

// The console side of a device that shows its text screen itself: the
// output goes into the grid. The key wait and standard error are the
// device's own.
class GridConsole : public TextConsole {
 public:
  static constexpr int kTextColumns = TextGrid::kColumns;
  static constexpr int kTextRows = TextGrid::kRows;

  void Clear() override { grid_.Clear(); }
  void Cursor(int column, int row) override { grid_.Cursor(column, row); }
  void Colour(int colour) override { grid_.Colour(colour); }
  void Write(const std::string& text) override { grid_.Write(text); }

  // Text console cell (1-based column and row).
  char TextAt(int column, int row) const { return grid_.At(column, row); }
  int TextColourAt(int column, int row) const { return grid_.ColourAt(column, row); }
  // Row of the text console as a string without trailing blanks.
  std::string TextRow(int row) const { return grid_.Row(row); }

 private:
  TextGrid grid_;
};
