#include <cstdio>

#include "backends/window/window_device.h"
#include "program/startup.h"

int main(int argc, char** argv) {
  const int code = RunWithWindow(argc, argv, ProgramEntry);
  // What was written to standard output (the help, the version) must have
  // arrived: a full disk or a closed pipe is a failure.
  if (std::fflush(stdout) != 0 || std::ferror(stdout) != 0) {
    std::fputs("pixed: cannot write to standard output\n", stderr);
    return code == 0 ? 1 : code;
  }
  return code;
}
