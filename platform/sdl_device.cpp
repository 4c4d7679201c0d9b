// Placeholder until the window device is in.
#include "platform/sdl_device.h"

int RunWithWindow(int argc, char** argv, ProgramEntryFunction entry) {
  return entry(argc, argv);
}
