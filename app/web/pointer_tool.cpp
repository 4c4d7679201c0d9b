// The pointer's tools for the page's tool buttons: the page names the tool
// it chose (Pen, Line, Rectangle, Box, Fill) and steps mirror painting, and
// reads both back to mark its active buttons. A choice takes effect at the
// pointer's next press; the screen does not change.
#include <emscripten.h>

#include <optional>
#include <string>

#include "commands/drawing_tools.h"
#include "screen/editor_state.h"

// "pen", "line", "rectangle", "box" or "fill": 1 when the tool is known
// and now chosen, else 0 and the tool stays.
extern "C" EMSCRIPTEN_KEEPALIVE int pixed_set_pointer_tool(const char* name) {
  const std::optional<DrawingTool> tool = PointerToolNamed(name != nullptr ? std::string(name) : std::string());
  if (!tool) return 0;
  SetPointerTool(*tool);
  return 1;
}

// The tool chosen: 0 Pen, 1 Line, 2 Rectangle, 3 Box, 4 Fill.
extern "C" EMSCRIPTEN_KEEPALIVE int pixed_pointer_tool() { return static_cast<int>(editor.pointerTool); }

// Mirror painting one step on, as the `m` key: gives the mode of then, 0 off,
// 1 left-right, 2 top-bottom, 3 both ways.
extern "C" EMSCRIPTEN_KEEPALIVE int pixed_step_mirror() {
  StepMirrorMode();
  return static_cast<int>(editor.mirror);
}

extern "C" EMSCRIPTEN_KEEPALIVE int pixed_mirror_mode() { return static_cast<int>(editor.mirror); }
