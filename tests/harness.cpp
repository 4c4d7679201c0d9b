/*
 * Runs program code against a scripted headless device and lets tests inspect the result through
 * the global screen and editor state. RunPixed drives the whole program from its entry point,
 * while Session starts the editor once and then runs single procedures on it. In both, a
 * ScriptExhausted exception is the normal way out when the code wants a key and none is left. The
 * directory and environment guards undo their changes in their destructors, so their order of
 * destruction matters.
 */
#include "tests/harness.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <random>
#include <stdexcept>
#include <unistd.h>

#include "base/palette.h"
#include "commands/drawing_tools.h"
#include "graphics/console.h"
#include "graphics/drawing.h"
#include "graphics/framebuffer.h"
#include "program/startup.h"
#include "screen/editor_screen.h"
#include "screen/editor_state.h"

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::random_device rd;
  for (;;) {
    path_ = fs::temp_directory_path() /
            ("pixed-test-" + std::to_string(getpid()) + "-" + std::to_string(rd()));
    // create_directory returns false when the name already exists, so the loop draws another
    // number; other failures throw.
    if (fs::create_directory(path_)) break;
  }
}

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name) {
  if (const char* old = getenv(name)) {
    // Tells a variable that was set but empty from one that was unset, which the destructor must
    // unset again.
    had_ = true;
    old_ = old;
  }
  if (value != nullptr)
    setenv(name, value, 1);
  else
    unsetenv(name);
}

ScopedEnvironment::~ScopedEnvironment() {
  if (had_)
    setenv(name_.c_str(), old_.c_str(), 1);
  else
    unsetenv(name_.c_str());
}

TempDir::~TempDir() {
  std::error_code ec;
  // Read-only directories made by tests would stop the removal.
  for (auto it = fs::recursive_directory_iterator(path_, ec); !ec && it != fs::end(it); ++it) {
    // Done while the iterator stands on a directory, before the next increment tries to enter it.
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  }
  fs::remove_all(path_, ec);
}

WorkingDir::WorkingDir(const fs::path& dir) : previous_(fs::current_path()) {
  fs::current_path(dir);
}

WorkingDir::~WorkingDir() {
  std::error_code ec;
  fs::current_path(previous_, ec);
}

void TakeToolChoice(const std::string& name) {
  if (name == "mirror") {
    StepMirrorMode();
  } else if (const std::optional<DrawingTool> tool = PointerToolNamed(name)) {
    SetPointerTool(*tool);
  } else {
    // A misspelt name in a script ends the run with an exception instead of being ignored.
    throw std::invalid_argument("no pointer tool is named " + name);
  }
}

RunResult RunPixed(const std::vector<std::string>& args, const std::string& keys,
                   const fs::path& dir, const std::function<void(HeadlessDevice&)>& setup) {
  RunResult result;
  result.device = std::make_unique<HeadlessDevice>();
  result.device->AddKeys(keys);
  result.device->onTool = &TakeToolChoice;
  if (setup) setup(*result.device);
  SetDevice(result.device.get());

  std::vector<std::string> words{"pixed"};
  words.insert(words.end(), args.begin(), args.end());
  // These pointers reach into the strings of words, which must not change from here on. The
  // closing null is not counted in argc.
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);

  std::unique_ptr<TempDir> temp;
  fs::path where = dir;
  if (where.empty()) {
    temp = std::make_unique<TempDir>();
    where = temp->path();
  }
  // Declared after temp so that it is destroyed first: the old working directory is back before
  // the temporary one is removed.
  WorkingDir cwd(where);
  try {
    result.exitCode = ProgramEntry(static_cast<int>(words.size()), argv.data());
  } catch (const ScriptExhausted&) {
    // exitCode keeps its -1 here, since the program never returned.
    result.exhausted = true;
  }
  return result;
}

Session::Session(const std::string& mode) {
  device.onTool = &TakeToolChoice;
  SetDevice(&device);
  cwd_ = std::make_unique<WorkingDir>(dir.path());
  const char* argv[] = {"pixed", mode.c_str(), nullptr};
  StartEditor(2, argv);
}

Session::~Session() {
  // Runs while the device member still exists and is registered; only then is the pointer to it
  // dropped.
  CloseGraph();
  SetDevice(nullptr);
}

bool Session::Run(const std::string& keys, const std::function<void()>& procedure) {
  device.AddKeys(keys);
  try {
    procedure();
    return true;
  } catch (const ScriptExhausted&) {
    return false;
  }
}

int Px(int x, int y) {
  // Pixels are bytes, so -1 equals none of them, and CountColour can take a rectangle that reaches
  // past the screen.
  if (x < 0 || y < 0 || x >= screen.width || y >= screen.height) return -1;
  // Rows lie one after another: at a width of 640, (3, 2) is index 2 * 640 + 3 = 1283.
  return screen.pixels[static_cast<size_t>(y) * screen.width + x];
}

int CountColour(int x1, int y1, int x2, int y2, int colour) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (Px(x, y) == colour) ++n;
  return n;
}

Points PixelsOf(int colour) {
  Points points;
  for (int y = 0; y < screen.height; ++y)
    for (int x = 0; x < screen.width; ++x)
      if (Px(x, y) == colour) points.insert({x, y});
  return points;
}

std::string FileBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void WriteFileBytes(const fs::path& file, const std::string& bytes) {
  std::ofstream(file, std::ios::binary) << bytes;
}

std::vector<uint8_t> ScreenCopy() { return screen.pixels; }

void WriteScreenPpm(const fs::path& file) {
  std::ofstream out(file, std::ios::binary);
  out << "P6\n" << screen.width << " " << screen.height << "\n255\n";
  for (uint8_t v : screen.pixels) {
    const Rgb c = ScreenColour(v, screen.palette256);
    out.put(static_cast<char>(c.r)).put(static_cast<char>(c.g)).put(static_cast<char>(c.b));
  }
}
