// Placeholder text renderer until the compiled-in fonts are in.
#include "platform/framebuffer.h"
#include "platform/graph.h"

void OutTextXY(int16_t /*x*/, int16_t /*y*/, const std::string& /*text*/) { RequireGraphics(); }
