// Measures of drawn text, for layouts that must fit.
#pragma once

#include <string>

// Horizontal distance from the start of text to the start of whatever would
// be drawn after it, in pixels.
int TextWidth(int font, int size, const std::string& text);
// Leftmost and rightmost columns of ink of text drawn at x = 0 (inclusive);
// first > last when it draws nothing.
struct InkSpan {
  int first;
  int last;
};
InkSpan TextInk(int font, int size, const std::string& text);
