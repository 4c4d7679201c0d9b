// The editor's own work compiled to WebAssembly, without the page: grid-editor
// keys per second over a mixed script and full redraws per second, on the
// headless device, under node. Built from backends/web/web.cmake (target
// pixed_wasm_throughput) with and without exception catching, to weigh
// what catching costs in speed:
//
//   node --no-experimental-fetch build-web/pixed_wasm_throughput.js
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "backends/headless/headless_device.h"
#include "bench/grid_script.h"
#include "commands/grid_editor.h"
#include "graphics/console.h"
#include "graphics/drawing.h"
#include "graphics/framebuffer.h"
#include "program/startup.h"
#include "screen/editor_screen.h"
#include "screen/editor_state.h"

namespace {

using Clock = std::chrono::steady_clock;

// Key presses from a script that repeats, then Esc.
class LoopDevice : public HeadlessDevice {
 public:
  std::vector<std::string> presses;
  size_t limit = 0;
  size_t taken = 0;
  bool WaitScreenKey(std::string& keys) override {
    keys += taken < limit ? presses[taken % presses.size()] : std::string("\x1b");
    ++taken;
    return true;
  }
  void Delay(unsigned) override {}
};

double Seconds(Clock::time_point since) {
  return std::chrono::duration<double>(Clock::now() - since).count();
}

}  // namespace

int main() {
  LoopDevice device;
  SetDevice(&device);
  const char* argv[] = {"pixed", "ega", nullptr};
  StartEditor(2, argv);
  device.presses = GridScript();

  double best = 0;
  for (int run = 0; run < 5; ++run) {
    device.limit = 1000000;
    device.taken = 0;
    const Clock::time_point start = Clock::now();
    RunGridEditor();
    const double rate = static_cast<double>(device.taken) / Seconds(start);
    if (rate > best) best = rate;
  }
  std::printf("grid-editor keys per second (best of 5 runs of 1 000 000): %.0f\n", best);

  double bestRedraws = 0;
  for (int run = 0; run < 5; ++run) {
    const int count = 2000;
    const Clock::time_point start = Clock::now();
    for (int i = 0; i < count; ++i) {
      RedrawEditorScreen();
      PresentScreen();
    }
    const double rate = count / Seconds(start);
    if (rate > bestRedraws) bestRedraws = rate;
  }
  std::printf("full redraws per second (best of 5 runs of 2000): %.0f\n", bestRedraws);
  return 0;
}
