// pixed_probe: the program itself (the same entry, the same window device)
// with a measuring layer over the window's key and input waits. It notes
// when the window first shows the editor screen, and for every key press and
// pointer event the time from taking it off the window's queue to the end of
// the present that shows what it changed. The report goes to the file named
// by PIXED_PROBE_REPORT when the program ends:
//   first_frame_ms MS     (from PIXED_PROBE_T0, ns since the epoch, or exec)
//   key HEX US            (the press's characters in hex, latency in us)
//   pointer N US          (a pointer event, N its PointerAction)
// With PIXED_PROBE_QUIT_AFTER_FIRST_FRAME set, the program ends (as after
// a break) once the first frame is shown. Build and use: scripts/measure.
#include <time.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "backends/terminal/text_console.h"
#include "backends/window/window_device.h"
#include "graphics/console.h"
#include "program/startup.h"

namespace {

int64_t NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

class ProbeDevice : public WindowDevice {
 public:
  bool WaitScreenKey(std::string& keys) override {
    return Measured(keys, nullptr, [&] { return WindowDevice::WaitScreenKey(keys); });
  }
  bool WaitScreenInput(std::string& keys, std::optional<PointerEvent>& pointer) override {
    return Measured(keys, &pointer, [&] { return WindowDevice::WaitScreenInput(keys, pointer); });
  }

  struct Latency {
    std::string press;  // a key press's characters, or "pointer N" (PointerAction N)
    int64_t us;
  };
  int64_t firstFrameNs = 0;
  std::vector<Latency> latencies;

 private:
  template <typename Wait>
  bool Measured(std::string& keys, std::optional<PointerEvent>* pointer, Wait wait) {
    // The base shows the pending rows before it blocks; showing them here
    // first changes nothing but lets the end of that present be timed.
    ShowScreen();
    const int64_t shown = NowNs();
    if (firstFrameNs == 0) {
      firstFrameNs = shown;
      if (std::getenv("PIXED_PROBE_QUIT_AFTER_FIRST_FRAME") != nullptr) return false;
    }
    if (!lastPress_.empty()) {
      latencies.push_back({lastPress_, (shown - takenNs_) / 1000});
      lastPress_.clear();
    }
    const size_t before = keys.size();
    const bool ok = wait();
    takenNs_ = NowNs();
    lastPress_ = pointer != nullptr && pointer->has_value()
                     ? "pointer " + std::to_string(static_cast<int>((*pointer)->action))
                     : keys.substr(before);
    return ok;
  }

  int64_t takenNs_ = 0;
  std::string lastPress_;
};

void WriteReport(const ProbeDevice& device, int64_t t0) {
  const char* path = std::getenv("PIXED_PROBE_REPORT");
  if (path == nullptr) return;
  FILE* out = std::fopen(path, "w");
  if (out == nullptr) return;
  if (device.firstFrameNs != 0)
    std::fprintf(out, "first_frame_ms %.3f\n", static_cast<double>(device.firstFrameNs - t0) / 1e6);
  for (const auto& l : device.latencies) {
    if (l.press.rfind("pointer ", 0) == 0) {
      std::fprintf(out, "%s %lld\n", l.press.c_str(), static_cast<long long>(l.us));
      continue;
    }
    std::string hex;
    char byte[4];
    for (unsigned char c : l.press) {
      std::snprintf(byte, sizeof byte, "%02x", c);
      hex += byte;
    }
    std::fprintf(out, "key %s %lld\n", hex.c_str(), static_cast<long long>(l.us));
  }
  std::fclose(out);
}

}  // namespace

int main(int argc, char** argv) {
  const char* t0Text = std::getenv("PIXED_PROBE_T0");
  const int64_t t0 = t0Text != nullptr ? std::strtoll(t0Text, nullptr, 10) : NowNs();
  ProbeDevice device;
  TerminalConsole terminal;
  SetDevice(&device, &terminal);
  const int exitCode = ProgramEntry(argc, argv);
  device.CloseScreen();
  TerminalRestore();
  SetDevice(nullptr);
  WriteReport(device, t0);
  return exitCode;
}
