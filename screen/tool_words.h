// The words for the drawing tools and the mirror modes, as the status and
// the narration say them.
#pragma once

#include <string>

#include "screen/editor_state.h"

// "pen", "line", "rectangle", "box", "fill".
std::string ToolWords(DrawingTool tool);
// "off", "left-right", "top-bottom", "both ways".
std::string MirrorWords(MirrorMode mode);
