// Headless throughput: how many key presses per second the grid editor and
// the main menu get through, and how many full redraws per second the
// editor screen allows. Keys come from a long mixed script, repeated; every
// key goes through ReadKeyChar and the present of what it changed, as in the
// program.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "backends/headless/headless_device.h"
#include "bench/grid_script.h"
#include "commands/drawing_tools.h"
#include "commands/grid_editor.h"
#include "commands/history.h"
#include "commands/picture_cells.h"
#include "graphics/console.h"
#include "graphics/drawing.h"
#include "graphics/keys.h"
#include "program/main_menu.h"
#include "program/startup.h"
#include "screen/editor_screen.h"
#include "screen/editor_state.h"

namespace {

// Key presses from a script that repeats, then the closing press.
class LoopDevice : public HeadlessDevice {
 public:
  std::vector<std::string> presses;
  size_t limit = 0;
  size_t taken = 0;
  bool leaveMenu = false;  // after the script: down to "Exit" and Enter; else Esc
  bool WaitScreenKey(std::string& keys) override {
    if (taken < limit) {
      keys += presses[taken++ % presses.size()];
    } else if (leaveMenu) {
      keys += editor.menuItem == 6 ? std::string("\r") : Extended(scan::Down);
      ++taken;
    } else {
      keys += "\x1b";
      ++taken;
    }
    return true;
  }
  void Delay(unsigned) override {}
  // The editor makes its status and its sentences at every key, as for a
  // window that shows and speaks them; the device only counts them, as a
  // device that hands them on would not keep them.
  size_t statusesShown = 0;
  size_t sentencesSaid = 0;
  void ShowStatus(const std::string&) override { ++statusesShown; }
  void Say(const Sentence&) override { ++sentencesSaid; }
};

void OpenEditor(LoopDevice& device, const char* mode) {
  SetDevice(&device);
  const char* argv[] = {"pixed", mode, nullptr};
  StartEditor(2, argv);
}

void CloseEditor() {
  CloseGraph();
  SetDevice(nullptr);
}

void BM_GridEditorKeys(benchmark::State& state) {
  LoopDevice device;
  OpenEditor(device, state.range(0) == 0 ? "ega" : "v2");
  device.presses = GridScript();
  const size_t perRun = 1000000;
  size_t presses = 0;
  for (auto _ : state) {
    device.limit = perRun;
    device.taken = 0;
    RunGridEditor();
    presses += device.taken;
  }
  state.counters["keys_per_s"] = benchmark::Counter(static_cast<double>(presses), benchmark::Counter::kIsRate);
  state.counters["sentences"] = static_cast<double>(device.sentencesSaid);
  state.SetItemsProcessed(static_cast<int64_t>(presses));
  state.SetLabel(state.range(0) == 0 ? "ega, 30x30" : "v2, 30x30");
  CloseEditor();
}
BENCHMARK(BM_GridEditorKeys)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Menu moves: the highlight repainted (three faces in the stroked font) per key.
void BM_MenuKeys(benchmark::State& state) {
  LoopDevice device;
  OpenEditor(device, "ega");
  device.presses = {Extended(scan::Down), Extended(scan::Down), Extended(scan::Up), "H", "P", "x"};
  device.leaveMenu = true;
  size_t presses = 0;
  for (auto _ : state) {
    device.limit = 100000;
    device.taken = 0;
    RunMainMenu();
    presses += device.taken;
  }
  state.counters["keys_per_s"] = benchmark::Counter(static_cast<double>(presses), benchmark::Counter::kIsRate);
  state.SetItemsProcessed(static_cast<int64_t>(presses));
  CloseEditor();
}
BENCHMARK(BM_MenuKeys)->Unit(benchmark::kMillisecond);

void BM_FullRedraw(benchmark::State& state) {
  LoopDevice device;
  OpenEditor(device, state.range(0) == 0 ? "ega" : "v2");
  for (auto _ : state) {
    RedrawEditorScreen();
    // What the program presents after it.
    PresentScreen();
  }
  state.counters["redraws_per_s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.SetLabel(state.range(0) == 0 ? "ega" : "v2");
  CloseEditor();
}
BENCHMARK(BM_FullRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Resident memory of the process, in bytes.
double ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  double pages = 0, resident = 0;
  statm >> pages >> resident;
  return resident * 4096.0;
}

// Every cell of the 30 x 30 picture painted anew, recorded as one step.
void FullStep(int i) {
  const PictureCells before = ShownPictureCells();
  for (int r = 0; r < 30; ++r)
    for (int c = 0; c < 30; ++c) PaintCell(c, r, static_cast<int16_t>(1 + (i + r + c) % 15));
  RecordRedraw(before, nullptr);
}

// The history full: 1,000 steps that each changed all 900 cells. Counters:
// the bytes the steps hold, and what the process's resident memory grew by.
void BM_HistoryOfFullSteps(benchmark::State& state) {
  LoopDevice device;
  OpenEditor(device, "v2");
  for (auto _ : state) {
    state.PauseTiming();
    editor.history.reset();
    const double rssBefore = ResidentBytes();
    state.ResumeTiming();
    for (int i = 0; i < static_cast<int>(kHistorySteps); ++i) FullStep(i);
    state.PauseTiming();
    state.counters["history_bytes"] = static_cast<double>(HistoryBytes());
    state.counters["rss_growth_bytes"] = ResidentBytes() - rssBefore;
    state.counters["steps"] = static_cast<double>(UndoableSteps());
    state.ResumeTiming();
  }
  CloseEditor();
}
BENCHMARK(BM_HistoryOfFullSteps)->Unit(benchmark::kMillisecond)->Iterations(3);

// An undo and a redo of a step that changed all 900 cells, with the present
// of what they painted (the window's key-to-screen adds its own present).
void BM_UndoRedoFullStep(benchmark::State& state) {
  LoopDevice device;
  OpenEditor(device, "v2");
  FullStep(0);
  for (auto _ : state) {
    UndoStep();
    PresentScreen();
    RedoStep();
    PresentScreen();
  }
  state.SetItemsProcessed(2 * state.iterations());
  CloseEditor();
}
BENCHMARK(BM_UndoRedoFullStep)->Unit(benchmark::kMicrosecond);

// A fill of all 900 cells of the 30 x 30 picture (each in a colour other
// than the one before), recorded as its step, with the present of what it
// painted (the window's key-to-screen adds its own present).
void BM_FillFullPicture(benchmark::State& state) {
  LoopDevice device;
  OpenEditor(device, "v2");
  int16_t colour = 0;
  for (auto _ : state) {
    colour = static_cast<int16_t>(colour % 255 + 1);
    FillFrom(Cell{0, 0}, colour, &ShownCellColour);
    EndStep();
    PresentScreen();
  }
  state.SetItemsProcessed(900 * state.iterations());
  state.counters["steps"] = static_cast<double>(UndoableSteps());
  CloseEditor();
}
BENCHMARK(BM_FillFullPicture)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
