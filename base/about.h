// What --version prints for the programs of this project: the version, the
// copyright line and the licence.
#pragma once

#include <string>

#ifndef PIXED_VERSION
#define PIXED_VERSION "unknown"
#endif

inline std::string VersionText(const std::string& program) {
  return program + " " PIXED_VERSION "\n"
         "Copyright (c) 2026 the pixed authors\n"
         "License: MIT <https://opensource.org/licenses/MIT>\n"
         "This is free software: you are free to change and redistribute it.\n"
         "There is NO WARRANTY, to the extent permitted by law.\n";
}
