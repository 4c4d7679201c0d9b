// The text console on the terminal the program was started from: ANSI
// sequences when standard output is a terminal, plain text otherwise; keys
// read from standard input in raw mode.
#pragma once

#include <string>
#include <string_view>

#include "graphics/device.h"

void TerminalClear();
// 1-based; a position off the terminal is ignored.
void TerminalCursor(int column, int row);
// Foreground colour 0..15 in the text colour numbering (7 light grey, 15 white).
void TerminalColour(int colour);
void TerminalWrite(const std::string& text);
void TerminalErrorWrite(const std::string& text);

// Waits for one key on standard input and appends its characters. Returns
// false on a break request (Ctrl+C typed, or the end of the input).
bool TerminalWaitKey(std::string& keys);

// Puts back the terminal's colours if they were changed (at the program's end).
void TerminalRestore();

// The terminal as the console side of a device (the window's).
class TerminalConsole : public TextConsole {
 public:
  bool WaitKey(std::string& keys) override { return TerminalWaitKey(keys); }
  void Clear() override { TerminalClear(); }
  void Cursor(int column, int row) override { TerminalCursor(column, row); }
  void Colour(int colour) override { TerminalColour(colour); }
  void Write(const std::string& text) override { TerminalWrite(text); }
  void ErrorWrite(const std::string& text) override { TerminalErrorWrite(text); }
};

// The characters of one key sequence read in raw mode: a single byte, a lone
// Esc, Esc and a character (Alt chords), or a cursor or function key
// sequence. Sets breakRequest for Ctrl+C. Unknown sequences give nothing.
std::string DecodeTerminalKey(std::string_view sequence, bool& breakRequest);
// True when sequence (beginning with Esc) is a whole key sequence.
bool TerminalSequenceComplete(std::string_view sequence);
