// pixed_animations: wall time of the six panel animations against the sum
// of their pauses.
//
//   pixed_animations [--window] [--mode ega|v1|v2] [--reps N] [--pacing deadline|relative]
//                    [--target PERCENT]
//
// Headless (the default), the drawing runs on the framebuffer and the pauses
// are real sleeps, either against a running deadline (what the window does)
// or each from the moment it starts ("relative", for comparison); a third
// column gives the drawing work alone, without any pause. With --window the
// animations run in the real SDL window (use Xvfb: see bench/README.md),
// paced by the window's own pauses. The target is the worst run at most 2 %
// and at most 10 ms over its pauses; --target makes it PERCENT alone.
#ifdef __linux__
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "backends/headless/headless_device.h"
#include "backends/terminal/text_console.h"
#include "backends/window/window_device.h"
#include "commands/file_panel.h"
#include "commands/size_dialog.h"
#include "graphics/console.h"
#include "graphics/drawing.h"
#include "graphics/keys.h"
#include "kit/pause_clock.h"
#include "program/startup.h"
#include "screen/editor_screen.h"
#include "screen/editor_state.h"

namespace {

using Clock = std::chrono::steady_clock;

double MsSince(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The device under the animations: shows what is pending and notes the
// moment the program asks for a key; the keys come from a script.
struct Timing {
  Clock::time_point keyAsked;
  std::string script;
  size_t next = 0;
  unsigned pausedMs = 0;  // sum of the pauses asked for
  bool Take(std::string& keys) {
    keyAsked = Clock::now();
    if (next >= script.size()) return false;
    keys += script[next++];
    return true;
  }
};

enum class Pacing { Deadline, Relative, None };

class TimedHeadless : public HeadlessDevice {
 public:
  Timing timing;
  Pacing pacing = Pacing::Deadline;
  bool WaitScreenKey(std::string& keys) override {
    pauses_.KeyAwaited();
    return timing.Take(keys);
  }
  void Delay(unsigned ms) override {
    timing.pausedMs += ms;
    if (pacing == Pacing::None) return;
    using Ms = std::chrono::duration<double, std::milli>;
    const double nowMs = Ms(Clock::now().time_since_epoch()).count();
    // The devices' own rule, or each pause from its own start.
    const double deadlineMs = pacing == Pacing::Deadline ? pauses_.Deadline(nowMs, ms) : nowMs + ms;
    std::this_thread::sleep_until(Clock::time_point(std::chrono::duration_cast<Clock::duration>(Ms(deadlineMs))));
  }

 private:
  PauseClock pauses_;
};

class TimedWindow : public WindowDevice {
 public:
  Timing timing;
  bool WaitScreenKey(std::string& keys) override {
    ShowScreen();
    return timing.Take(keys);
  }
  void Delay(unsigned ms) override {
    timing.pausedMs += ms;
    WindowDevice::Delay(ms);
  }
};

struct Animation {
  const char* name;
  unsigned pausesMs;
};

const Animation kAnimations[] = {
    {"Load panel rising", 602}, {"Load panel sinking", 1806}, {"Save panel rising", 602},
    {"Save panel sinking", 1806}, {"Size panel rising", 301}, {"Size panel sinking (and 30 ms prompt pause)", 933},
};
constexpr int kCount = sizeof kAnimations / sizeof kAnimations[0];

// In the program a key wait comes between two animations, and the first
// pause of each starts from its own now. Here none does: a rest longer than
// the pause clock's catch-up limit stands in for it (unless the pauses are
// not slept at all).
bool restBetween = true;
void Apart() {
  if (restBetween) std::this_thread::sleep_for(std::chrono::milliseconds(150));
}

// One run of every animation on the editor screen; wall times in ms.
template <typename ShowFn>
std::vector<double> RunOnce(Timing& timing, ShowFn show) {
  std::vector<double> ms(kCount);
  RedrawEditorScreen();
  show();
  for (int k = 0; k < 2; ++k) {
    const PanelKind kind = k == 0 ? LoadPanel : SavePanel;
    Apart();
    auto start = Clock::now();
    SlidePanelIn(kind);
    show();
    ms[2 * k] = MsSince(start);
    Apart();
    start = Clock::now();
    SlidePanelOut(kind);
    show();
    ms[2 * k + 1] = MsSince(start);
  }
  // The size dialog: rising until it asks for the first key; Esc, then the
  // prompt's pause and the sinking until it returns.
  timing.script = std::string(1, kEsc);
  timing.next = 0;
  Apart();
  const auto start = Clock::now();
  RunSizeDialog();
  show();
  const auto end = Clock::now();
  ms[4] = std::chrono::duration<double, std::milli>(timing.keyAsked - start).count();
  ms[5] = std::chrono::duration<double, std::milli>(end - timing.keyAsked).count();
  return ms;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void OpenGraphics(const std::string& mode) {
  const char* argv[] = {"pixed", mode.c_str(), nullptr};
  StartEditor(2, argv);
}

// The target: the worst run at most targetPercent over the pauses and, by
// default, at most 10 ms over.
double targetPercent = 2.0;
bool targetMs = true;

void Report(const char* title, const std::vector<std::vector<double>>& runs,
            const std::vector<double>* drawOnly) {
  std::printf("\n%s\n", title);
  std::printf("%-44s %8s %9s %9s %9s %8s%s\n", "animation", "pauses", "median", "worst", "over", "over %",
              drawOnly ? "   drawing alone" : "");
  bool allMet = true;
  for (int a = 0; a < kCount; ++a) {
    std::vector<double> v;
    for (const auto& run : runs) v.push_back(run[static_cast<size_t>(a)]);
    const double med = Median(v);
    const double worst = *std::max_element(v.begin(), v.end());
    const double over = worst - kAnimations[a].pausesMs;
    const double pct = 100.0 * over / kAnimations[a].pausesMs;
    const bool met = pct <= targetPercent && (!targetMs || over <= 10.0);
    allMet = allMet && met;
    std::printf("%-44s %6u ms %6.1f ms %6.1f ms %6.1f ms %7.2f%%", kAnimations[a].name, kAnimations[a].pausesMs,
                med, worst, over, pct);
    if (drawOnly) std::printf("   %8.3f ms", (*drawOnly)[static_cast<size_t>(a)]);
    std::printf("  %s\n", met ? "met" : "MISSED");
  }
  std::printf("target: the worst run at most %g %%%s over the pauses: %s\n", targetPercent,
              targetMs ? " and at most 10 ms" : "", allMet ? "met" : "missed");
}

}  // namespace

int main(int argc, char** argv) {
  bool window = false;
  std::string mode = "ega";
  int reps = 5;
  Pacing pacing = Pacing::Deadline;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--window") {
      window = true;
    } else if (a == "--mode" && i + 1 < argc) {
      mode = argv[++i];
    } else if (a == "--reps" && i + 1 < argc) {
      reps = std::atoi(argv[++i]);
    } else if (a == "--target" && i + 1 < argc) {
      targetPercent = std::atof(argv[++i]);
      targetMs = false;
    } else if (a == "--pacing" && i + 1 < argc) {
      pacing = std::strcmp(argv[++i], "relative") == 0 ? Pacing::Relative : Pacing::Deadline;
    } else {
      std::fprintf(stderr, "usage: %s [--window] [--mode ega|v1|v2] [--reps N] [--pacing deadline|relative] [--target PERCENT]\n",
                   argv[0]);
      return 2;
    }
  }

#ifdef __linux__
  // Wake-ups as precise as the window device asks for its own pauses.
  prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL);
#endif
  std::vector<std::vector<double>> runs;
  try {
    if (window) {
      TimedWindow device;
      TerminalConsole terminal;
      SetDevice(&device, &terminal);
      OpenGraphics(mode);
      if (!screen.open) return 1;
      for (int r = 0; r < reps; ++r) runs.push_back(RunOnce(device.timing, [&] { device.ShowScreen(); }));
      std::printf("window: mode %s, scale %d\n", mode.c_str(), device.Scale());
      Report("Real window (SDL), paced by the window's pauses", runs, nullptr);
      CloseGraph();
    } else {
      TimedHeadless device;
      SetDevice(&device);
      OpenGraphics(mode);
      // The drawing alone: the medians of many runs without pauses.
      device.pacing = Pacing::None;
      restBetween = false;
      std::vector<std::vector<double>> bare;
      for (int r = 0; r < 50; ++r) bare.push_back(RunOnce(device.timing, [] {}));
      std::vector<double> drawOnly(kCount);
      for (int a = 0; a < kCount; ++a) {
        std::vector<double> v;
        for (const auto& run : bare) v.push_back(run[static_cast<size_t>(a)]);
        drawOnly[static_cast<size_t>(a)] = Median(v);
      }
      device.pacing = pacing;
      restBetween = true;
      for (int r = 0; r < reps; ++r) runs.push_back(RunOnce(device.timing, [] {}));
      Report(pacing == Pacing::Deadline ? "Headless device, pauses slept against a running deadline"
                                        : "Headless device, each pause slept from its own start",
             runs, &drawOnly);
      CloseGraph();
    }
  } catch (const ProgramEnd& end) {
    std::fprintf(stderr, "the program ended with exit code %d\n", end.exitCode);
    return 1;
  }
  SetDevice(nullptr);
  return 0;
}
