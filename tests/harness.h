// Test rig: runs the program, or single procedures, on the headless device.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <string>
#include <vector>

#include "backends/headless/headless_device.h"

// A fresh directory under the system's temporary directory, removed again.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

// Makes dir the working directory for as long as it lives.
class WorkingDir {
 public:
  explicit WorkingDir(const std::filesystem::path& dir);
  ~WorkingDir();
  WorkingDir(const WorkingDir&) = delete;
  WorkingDir& operator=(const WorkingDir&) = delete;

 private:
  std::filesystem::path previous_;
};

// Sets the environment variable name to value (unsets it when value is
// null) for as long as it lives, and puts the old value back.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  bool had_ = false;
  std::string old_;
};

// A private state folder ($XDG_STATE_HOME) for as long as it lives: the
// state folder is path() / "pixed".
class PrivateStateHome {
 public:
  PrivateStateHome() : environment_("XDG_STATE_HOME", home_.path().c_str()) {}
  const std::filesystem::path& path() const { return home_.path(); }
  std::filesystem::path folder() const { return home_.path() / "pixed"; }

 private:
  TempDir home_;
  ScopedEnvironment environment_;
};

struct RunResult {
  int exitCode = -1;
  bool exhausted = false;  // the program was waiting for a key when the script ran out
  std::unique_ptr<HeadlessDevice> device;
};

// A {tool NAME} of a script, as the page's tool buttons choose it: pen,
// line, rectangle, box or fill, or mirror (one step of mirror painting).
void TakeToolChoice(const std::string& name);

// Runs the whole program with the given words after the program name and
// the key script (see ParseKeyScript), in dir (a fresh one when empty).
// The screen stays in `screen`, the state in `editor` afterwards.
RunResult RunPixed(const std::vector<std::string>& args, const std::string& keys,
                   const std::filesystem::path& dir = {},
                   const std::function<void(HeadlessDevice&)>& setup = {});

// Graphics open on the headless device in the given mode ("ega", "v1",
// "v2"), the state initialised, the sprite captured and the editor screen
// drawn, in a temporary working directory: single procedures can be run
// against it with keys.
class Session {
 public:
  explicit Session(const std::string& mode = "ega");
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  // Queues keys and runs procedure; true when it returned before the keys
  // ran out. What the procedure returns is for the caller to take, in a
  // lambda.
  bool Run(const std::string& keys, const std::function<void()>& procedure);
  void Keys(const std::string& keys) { device.AddKeys(keys); }

  HeadlessDevice device;
  TempDir dir;

 private:
  std::unique_ptr<WorkingDir> cwd_;
};

// Screen access.
int Px(int x, int y);
using Points = std::set<std::pair<int, int>>;
// Every pixel of the screen in the colour.
Points PixelsOf(int colour);
// Number of pixels of colour in the rectangle (inclusive).
int CountColour(int x1, int y1, int x2, int y2, int colour);
// Copy of the whole screen.
std::vector<uint8_t> ScreenCopy();
// A file's bytes (empty when it cannot be read), and a file made of bytes.
std::string FileBytes(const std::filesystem::path& file);
void WriteFileBytes(const std::filesystem::path& file, const std::string& bytes);
// Writes the screen as a binary PPM in the mode's palette.
void WriteScreenPpm(const std::filesystem::path& file);
