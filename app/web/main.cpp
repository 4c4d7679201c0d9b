#include <cstring>

#include "backends/web/web_device.h"
#include "program/startup.h"

// The page's own first word, "--untitled": the start-up FILE (a shared
// link's picture, written into memory by the page) opens as a new,
// untitled picture. It is taken out before the program sees the command
// line.
int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--untitled") == 0) {
    OpenStartPictureUntitled();
    for (int i = 1; i < argc; ++i) argv[i] = argv[i + 1];
    --argc;
  }
  return RunInBrowser(argc, argv, ProgramEntry);
}
