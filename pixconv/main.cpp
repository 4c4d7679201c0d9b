/*
 * Hands the command line to RunPixconv, then flushes standard output before testing it, so a
 * failed write turns success into exit code 1.
 */
#include <unistd.h>

#include <iostream>

#include "pixconv/pixconv.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const int code = RunPixconv(args, std::cout, std::cerr, isatty(STDOUT_FILENO) == 1);
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "pixconv: cannot write to standard output\n";
    return code == kPixconvOk ? kPixconvBadInput : code;
  }
  return code;
}
