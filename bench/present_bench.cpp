// The present path and the accuracy of DelayMs.
//
// Headless: the conversion of framebuffer rows into window pixels, which is
// all a present costs the drawing code. With a display (run under Xvfb):
// the window's whole update (the rows converted, scaled into the window's
// surface and that part of the surface updated),
// and 301 steps of a few drawing calls plus DelayMs(2), which should take
// 602 ms. Without a display the window benchmarks report an error and the
// others still run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "backends/terminal/text_console.h"
#include "backends/window/window_device.h"
#include "graphics/console.h"
#include "graphics/drawing.h"
#include "graphics/framebuffer.h"
#include "kit/pixels.h"

namespace {

Framebuffer PatternScreen(int height, bool palette256) {
  Framebuffer fb;
  fb.open = true;
  fb.width = 640;
  fb.height = height;
  fb.palette256 = palette256;
  fb.pixels.resize(static_cast<size_t>(640) * height);
  for (size_t i = 0; i < fb.pixels.size(); ++i) fb.pixels[i] = static_cast<uint8_t>(i * 7 + i / 640);
  fb.changed.assign(static_cast<size_t>(height), Span{0, 639});
  return fb;
}

// Rows converted per present: the whole screen, or one row.
void BM_ConvertRows(benchmark::State& state) {
  const int height = 480;
  const bool full = state.range(0) == 1;
  const Framebuffer fb = PatternScreen(height, true);
  const PixelLut lut = MakePixelLut(true, PixelOrder::kArgb);
  std::vector<uint32_t> out(fb.pixels.size());
  const ScreenChange change = full ? ScreenChange{0, height - 1, 0, 639} : ScreenChange{200, 200, 0, 639};
  for (auto _ : state) {
    ConvertChange(fb, change, lut, out.data());
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
  state.SetLabel(full ? "640x480, all rows" : "640x480, one row");
}
BENCHMARK(BM_ConvertRows)->Arg(1)->Arg(0);

// Graphics open in a real window for as long as it lives.
class WindowScreen {
 public:
  explicit WindowScreen(benchmark::State& state) {
    SetDevice(&device_, &terminal_);
    InitGraph(EGA, EGAHi, "");
    if (!screen.open) state.SkipWithError("no window (run under Xvfb: see bench/README.md)");
  }
  ~WindowScreen() {
    CloseGraph();
    SetDevice(nullptr);
  }
  WindowScreen(const WindowScreen&) = delete;
  WindowScreen& operator=(const WindowScreen&) = delete;
  bool ok() const { return screen.open; }
  WindowDevice& device() { return device_; }

 private:
  WindowDevice device_;
  TerminalConsole terminal_;
};

// One present in the window: the dirty rows converted, scaled into the
// window's surface, and those rows of the surface updated on the screen.
void BM_WindowPresent(benchmark::State& state) {
  WindowScreen window(state);
  if (!window.ok()) return;
  const bool full = state.range(0) == 1;
  int colour = 0;
  for (auto _ : state) {
    SetFillStyle(SolidFill, ++colour & 15);
    if (full) {
      Bar(0, 0, 639, 349);
    } else {
      Bar(0, 200, 639, 200);
    }
    PresentScreen();
    window.device().ShowScreen();
  }
  state.SetLabel(std::string(full ? "640x350, all rows" : "640x350, one row") + ", window scale " +
                 std::to_string(window.device().Scale()));
}
BENCHMARK(BM_WindowPresent)->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

// 301 steps of a few drawing calls and DelayMs(2): the pacing of the panel
// animations. The time of one run of all steps is reported against 602 ms.
void BM_DelaySteps(benchmark::State& state) {
  WindowScreen window(state);
  if (!window.ok()) return;
  double worstMs = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    for (int step = 0; step < 301; ++step) {
      SetFillStyle(SolidFill, step & 15);
      Bar(400, static_cast<int16_t>(300 - step / 10), 620, 340);
      SetColor(15);
      Rectangle(400, static_cast<int16_t>(300 - step / 10), 620, 340);
      Line(400, 300, 620, 340);
      DelayMs(2);
    }
    const double ms =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    worstMs = std::max(worstMs, ms);
    state.SetIterationTime(ms / 1000.0);
  }
  state.counters["target_ms"] = 602;
  state.counters["worst_ms"] = worstMs;
  state.SetLabel("window scale " + std::to_string(window.device().Scale()));
}
BENCHMARK(BM_DelaySteps)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

// The same pauses before graphics are open (the text console's pause).
void BM_DelayStepsNoWindow(benchmark::State& state) {
  WindowDevice device;
  TerminalConsole terminal;
  SetDevice(&device, &terminal);
  for (auto _ : state) {
    for (int step = 0; step < 301; ++step) DelayMs(2);
  }
  state.counters["target_ms"] = 602;
  SetDevice(nullptr);
}
BENCHMARK(BM_DelayStepsNoWindow)->UseRealTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
