/*
 * Hands ProgramEntry to RunWithWindow, whose result becomes the exit code.
 */
#include "core/startup.h"
#include "platform/sdl_device.h"

int main(int argc, char** argv) {
  return RunWithWindow(argc, argv, ProgramEntry);
}
