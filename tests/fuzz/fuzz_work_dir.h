// The private directory a fuzz target writes its files in.
#pragma once

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// Makes a fresh directory from PATTERN (a mkdtemp pattern, ending in
// XXXXXX), makes it the current directory and has it removed, with all it
// holds, when the process ends. An empty path when none could be made.
inline std::filesystem::path EnterFuzzWorkDir(std::string pattern) {
  static std::filesystem::path made;
  if (mkdtemp(pattern.data()) == nullptr) return {};
  made = pattern;
  std::filesystem::current_path(made);
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(made, ec);
  });
  return made;
}
