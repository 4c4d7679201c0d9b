// Fuzz target of the whole load path: each input is written as a PIX file,
// and "Load picture" runs on the headless device with keys that type its
// name, in a freshly started editor. Besides what the sanitizers see, every
// run is held against a reader of its own, written from the rules of the
// format: a file it can read loads and shows its sizes and cells, a file it
// cannot read shows a message and changes nothing.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "backends/headless/headless_device.h"
#include "commands/load_save.h"
#include "graphics/console.h"
#include "graphics/drawing.h"
#include "graphics/framebuffer.h"
#include "program/startup.h"
#include "screen/editor_screen.h"
#include "screen/editor_state.h"
#include "screen/layout.h"
#include "tests/fuzz/fuzz_work_dir.h"

namespace fs = std::filesystem;

namespace {

fs::path workDir;
std::string mode = "ega";

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "pix_load_fuzz: %s\n", what);
  std::abort();
}

void Check(bool ok, const char* what) {
  if (!ok) Fail(what);
}

// --- The reader of the format, on its own ----------------------------------

struct Picture {
  int8_t width = 0;
  int8_t height = 0;
  std::vector<int16_t> cells;
};

struct Reader {
  const std::string& b;
  size_t pos = 0;
  bool bad = false;

  bool End() const { return pos >= b.size() || static_cast<unsigned char>(b[pos]) == 26; }
  unsigned char At() const { return static_cast<unsigned char>(b[pos]); }

  static std::optional<int32_t> Number(const std::string& w) {
    size_t i = 0;
    bool minus = false;
    if (i < w.size() && (w[i] == '+' || w[i] == '-')) minus = w[i++] == '-';
    const bool hex = i < w.size() && w[i] == '$';
    if (hex) ++i;
    if (i == w.size()) return std::nullopt;
    int64_t v = 0;
    for (; i < w.size(); ++i) {
      const char ch = w[i];
      int d = -1;
      if (ch >= '0' && ch <= '9') d = ch - '0';
      if (hex && ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
      if (hex && ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
      if (d < 0) return std::nullopt;
      v = v * (hex ? 16 : 10) + d;
      if (v > (minus ? 2147483648LL : 2147483647LL)) return std::nullopt;
    }
    return static_cast<int32_t>(minus ? -v : v);
  }

  int32_t Value() {
    while (!End() && At() <= 32) ++pos;
    const size_t start = pos;
    while (pos < b.size() && At() > 32) ++pos;
    int32_t value = 0;
    if (pos > start) {
      const auto n = Number(b.substr(start, pos - start));
      if (n) {
        value = *n;
      } else {
        bad = true;
      }
    }
    // The rest of the line: up to a CR (with one LF behind it) or a lone LF.
    while (!End()) {
      const unsigned char ch = At();
      ++pos;
      if (ch == 13) {
        if (pos < b.size() && At() == 10) ++pos;
        break;
      }
      if (ch == 10) break;
    }
    return value;
  }
};

// The picture in bytes, or nothing when a line holds no number.
std::optional<Picture> Read(const std::string& bytes) {
  Reader in{bytes};
  Picture p;
  p.width = static_cast<int8_t>(in.Value());
  p.height = static_cast<int8_t>(in.Value());
  while (!in.bad && !in.End()) p.cells.push_back(static_cast<int16_t>(in.Value()));
  if (in.bad) return std::nullopt;
  return p;
}

// --- One run ----------------------------------------------------------------

void StartEditor(HeadlessDevice& device) {
  SetDevice(&device);
  const char* argv[] = {"pixed", mode.c_str(), nullptr};
  ::StartEditor(2, argv);
}

bool InBand(int x, int y) { return x >= 368 && x <= 569 && y >= 206; }

void CheckState() {
  Check(editor.menuItem == 1, "menu item changed");
  Check(editor.colourStep == 1 && editor.activeColour == 0, "colour changed");
  Check(editor.nameField.size() == 8, "name field not eight characters");
  Check(!editor.pixFile, "file left open");
  Check(screen.open && screen.pixels.size() == static_cast<size_t>(screen.width) * screen.height,
        "screen resized");
  for (const auto& entry : fs::directory_iterator(workDir))
    Check(entry.path().filename() == "F.PIX", "a file other than the input appeared");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* m = std::getenv("PIXED_FUZZ_MODE")) mode = m;
  workDir = EnterFuzzWorkDir("/tmp/pixed-fuzz-XXXXXX");
  if (workDir.empty()) Fail("no temporary directory");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::ofstream(workDir / "F.PIX", std::ios::binary | std::ios::trunc) << bytes;

  HeadlessDevice device;
  StartEditor(device);
  const std::vector<uint8_t> before = screen.pixels;
  // The name, Enter, and a key for the message a damaged file brings.
  device.AddKeys("F{Enter}x");
  try {
    LoadPicture();
  } catch (const ScriptExhausted&) {
    Fail("the load waited for more keys than a message takes");
  } catch (const ProgramEnd& end) {
    std::fprintf(stderr, "exit code %d\n", end.exitCode);
    Fail("the program ended during a load");
  }
  CheckState();

  const std::optional<Picture> expected = Read(bytes);
  if (!expected) {
    Check(device.keysRead == 3, "a damaged file was loaded without a message");
    Check(editor.pictureWidth == 30 && editor.pictureHeight == 30, "a damaged file changed the size");
    for (int y = 0; y < screen.height; ++y)
      for (int x = 0; x < screen.width; ++x)
        if (!InBand(x, y))
          Check(screen.pixels[static_cast<size_t>(y) * screen.width + x] ==
                    before[static_cast<size_t>(y) * screen.width + x],
                "a damaged file changed the screen");
  } else {
    Check(device.keysRead == 2, "a readable file brought a message");
    Check(editor.pictureWidth == expected->width && editor.pictureHeight == expected->height,
          "sizes differ from the file");
    Check(editor.cursorCol == 0 && editor.cursorRow == 0 && editor.lastCol == 0 &&
              editor.lastRow == 0,
          "cursor not home after a load");
    // Cells of an ordinary picture: each shows its value, the rest are empty.
    const int w = expected->width;
    const int h = expected->height;
    if (w >= 1 && w <= 30 && h >= 1 && h <= 30 &&
        expected->cells.size() <= static_cast<size_t>(w * h)) {
      for (int i = 0; i < w * h; ++i) {
        const int c = i % w;
        const int r = i / w;
        const size_t n = static_cast<size_t>(i);
        const int want = n < expected->cells.size() ? (expected->cells[n] & 0xFF) : 0;
        const ScreenPoint sample = CellSamplePoint(c, r);
        const ScreenPoint preview = PreviewPixel(c, r);
        Check(GetPixel(sample.x, sample.y) == want, "a cell does not show its value");
        Check(GetPixel(preview.x, preview.y) == want,
              "a preview pixel does not show its value");
      }
    }
  }
  // The sunk panel leaves its band black.
  for (int y = 206; y < screen.height; ++y)
    for (int x = 368; x <= 569; ++x)
      Check(screen.pixels[static_cast<size_t>(y) * screen.width + x] == 0,
            "the panel's band is not black");
  CloseGraph();
  SetDevice(nullptr);
  return 0;
}
