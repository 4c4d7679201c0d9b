// pixed_headless_shot [--probe] [--text] [--keep] [--storage-full] [--said FILE] [--statuses FILE] MODE KEYSCRIPT OUT [WORD...]
//
// Runs pixed (or the window probe) on the headless device with MODE as the
// first word ("-" for none), the further words after it, and the key script
// (see ParseKeyScript), and writes the screen it waits with, or ends with, as
// a binary PPM in the mode's palette: what the real window must show after
// the same keys.
// --text writes the 80 x 25 text screen instead, one line per row.
// --storage-full makes every save's keep fail as a full browser storage does.
// --keep keeps the picture, when it has unsaved changes, as an ending of the
// program would (in $XDG_STATE_HOME/pixed).
// --statuses FILE writes the editor's status at every key wait to FILE, one
// a line (what the page's status card must say at each).
// --said FILE writes the editor's sentences, kind<TAB>text a line.
// {tool NAME} in the key script is a click on the page's tool button NAME
// (pen, line, rectangle, box, fill, mirror).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "backends/headless/headless_device.h"
#include "base/palette.h"
#include "commands/drawing_tools.h"
#include "commands/unsaved_keep.h"
#include "graphics/framebuffer.h"
#include "graphics/storage.h"
#include "program/startup.h"
#include "tests/e2e/probe_entry.h"

int main(int argc, char** argv) {
  bool probe = false;
  bool text = false;
  bool keep = false;
  const char* saidFile = nullptr;
  const char* statuses = nullptr;
  int first = 1;
  for (; first < argc && argv[first][0] == '-' && argv[first][1] == '-'; ++first) {
    if (std::strcmp(argv[first], "--probe") == 0) {
      probe = true;
    } else if (std::strcmp(argv[first], "--text") == 0) {
      text = true;
    } else if (std::strcmp(argv[first], "--keep") == 0) {
      keep = true;
    } else if (std::strcmp(argv[first], "--said") == 0 && first + 1 < argc) {
      saidFile = argv[++first];
    } else if (std::strcmp(argv[first], "--statuses") == 0 && first + 1 < argc) {
      statuses = argv[++first];
    } else if (std::strcmp(argv[first], "--storage-full") == 0) {
      SetFileKeeper([](const std::string&, const std::string&) { return ENOSPC; });
    } else {
      break;
    }
  }
  if (argc - first < 3) {
    std::fprintf(stderr,
                 "usage: %s [--probe] [--text] [--keep] [--storage-full] [--said FILE] [--statuses FILE] MODE "
                 "KEYSCRIPT OUT [WORD...]\n",
                 argv[0]);
    return 2;
  }
  const std::string mode = argv[first];
  HeadlessDevice device;
  device.AddKeys(argv[first + 1]);
  // {tool NAME}: the page's tool buttons, and Mirror's.
  device.onTool = [](const std::string& name) {
    if (name == "mirror") {
      StepMirrorMode();
    } else if (const std::optional<DrawingTool> tool = PointerToolNamed(name)) {
      SetPointerTool(*tool);
    } else {
      throw std::invalid_argument("no pointer tool is named " + name);
    }
  };
  SetDevice(&device);
  std::vector<const char*> words{"pixed"};
  if (mode != "-") words.push_back(mode.c_str());
  for (int i = first + 3; i < argc; ++i) words.push_back(argv[i]);
  words.push_back(nullptr);
  const int count = static_cast<int>(words.size()) - 1;
  try {
    const int code = probe ? ProbeEntry(count, words.data()) : ProgramEntry(count, words.data());
    std::fprintf(stderr, "headless run ended with exit code %d\n", code);
  } catch (const ScriptExhausted&) {
    // Waiting for the next key, as the real program will be.
    if (keep) KeepUnsavedPicture();
  }
  if (saidFile != nullptr) {
    std::ofstream said(saidFile, std::ios::binary);
    for (const HeadlessDevice::SaidSentence& s : device.said) {
      const SentenceKind kind = s.sentence.kind;
      said << (kind == SentenceKind::Move ? "move" : kind == SentenceKind::Alert ? "alert" : "message") << "\t"
           << s.sentence.text << "\n";
    }
    said.close();
    if (!said) {
      std::fprintf(stderr, "cannot write %s\n", saidFile);
      return 2;
    }
  }
  if (statuses != nullptr) {
    std::ofstream out(statuses, std::ios::binary);
    for (const std::string& status : device.statuses) out << status << "\n";
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", statuses);
      return 2;
    }
  }
  // The window's title the real program must show.
  if (!device.title.empty()) std::fprintf(stderr, "title: %s\n", device.WindowTitle().c_str());
  if (text) {
    std::ofstream out(argv[first + 2], std::ios::binary);
    for (int row = 1; row <= HeadlessDevice::kTextRows; ++row) out << device.TextRow(row) << "\n";
    out.close();
    if (!out) {
      std::fprintf(stderr, "cannot write %s\n", argv[first + 2]);
      return 2;
    }
    return 0;
  }
  if (screen.pixels.empty()) {
    std::fprintf(stderr, "the run never opened the graphics screen\n");
    return 2;
  }
  std::ofstream out(argv[first + 2], std::ios::binary);
  out << "P6\n" << screen.width << " " << screen.height << "\n255\n";
  for (uint8_t v : screen.pixels) {
    const Rgb c = ScreenColour(v, screen.palette256);
    out.put(static_cast<char>(c.r)).put(static_cast<char>(c.g)).put(static_cast<char>(c.b));
  }
  out.close();
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", argv[first + 2]);
    return 2;
  }
  return 0;
}
