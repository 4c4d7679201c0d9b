/*
 * Turns tools and mirror modes into the lower-case words that StatusWords joins into its sentence.
 */
#include "screen/tool_words.h"

std::string ToolWords(DrawingTool tool) {
  switch (tool) {
    case DrawingTool::Pen: return "pen";
    case DrawingTool::Line: return "line";
    case DrawingTool::Rectangle: return "rectangle";
    case DrawingTool::Box: return "box";
    case DrawingTool::Fill: return "fill";
  }
  // Reached only with a value outside the enumeration; the caller then gets an empty word.
  return "";
}

std::string MirrorWords(MirrorMode mode) {
  switch (mode) {
    case MirrorMode::Off: return "off";
    case MirrorMode::LeftRight: return "left-right";
    case MirrorMode::TopBottom: return "top-bottom";
    case MirrorMode::Both: return "both ways";
  }
  return "";
}
