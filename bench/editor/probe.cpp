// pixed_probe: the program itself (the same entry, the same window device)
// with a measuring layer over the window's key wait. It notes when the
// window first shows the editor screen, and for every key press the time
// from taking it off the window's queue to the end of the present that
// shows what it changed. The report goes to the file named by
// PIXED_PROBE_REPORT when the program ends:
//   first_frame_ms MS     (from PIXED_PROBE_T0, ns since the epoch, or exec)
//   key HEX US            (the press's characters in hex, latency in us)
// With PIXED_PROBE_QUIT_AFTER_FIRST_FRAME set, the program ends (as after
// a break) once the first frame is shown. Build and use: scripts/measure.
#include <time.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/startup.h"
#include "platform/console.h"
#include "platform/terminal/text_console.h"
#include "platform/window/window_device.h"

namespace {

int64_t NowNs() {
  timespec ts{};
  clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

class ProbeDevice : public WindowDevice {
 public:
  bool WaitScreenKey(std::string& keys) override {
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
    const bool ok = WindowDevice::WaitScreenKey(keys);
    takenNs_ = NowNs();
    lastPress_ = keys.substr(before);
    return ok;
  }

  struct Latency {
    std::string press;
    int64_t us;
  };
  int64_t firstFrameNs = 0;
  std::vector<Latency> latencies;

 private:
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
