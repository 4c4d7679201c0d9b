// Placeholder text renderer until the compiled-in fonts are in.
#include "platform/text.h"

#include "platform/framebuffer.h"
#include "platform/graph.h"

void OutTextXY(int16_t /*x*/, int16_t /*y*/, const std::string& /*text*/) { RequireGraphics(); }

int TextWidth(int /*font*/, int /*size*/, const std::string& text) {
  return 6 * static_cast<int>(text.size());
}

InkSpan TextInk(int font, int size, const std::string& text) {
  return {0, TextWidth(font, size, text) - 1};
}
