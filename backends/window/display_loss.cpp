#include "backends/window/display_loss.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <X11/Xlib.h>
#endif

namespace {

bool gone = false;
// The exit code of a program whose window is being taken down, or -1.
int endingCode = -1;

#if defined(SDL_VIDEO_DRIVER_X11)
Display* watched = nullptr;
// The handler before ours, for any other connection (SDL's own second one).
XIOErrorHandler othersHandler = nullptr;

// The X library calls this first for a connection it has lost; for the
// window's, instead of its own line on standard error.
int OnConnectionLost(Display* display) {
  if (display == watched) {
    gone = true;
    return 0;
  }
  return othersHandler != nullptr ? othersHandler(display) : 0;
}

// Then this, for the window's connection only: returning, instead of
// exit(1), lets the program go on, the connection dead.
// While the window is taken down at the program's end, SDL waits in the X
// library for the window's unmapping, which a dead connection never
// delivers: it would wait for ever. Everything is done by then but the
// window, so the program ends there with its own exit code.
void GoOnWithoutDisplay(Display*, void*) {
  gone = true;
  if (endingCode >= 0) {
    std::fflush(nullptr);
    _exit(endingCode);
  }
}
#endif

}  // namespace

void WatchDisplay(const WindowConnection& connection) {
#if defined(SDL_VIDEO_DRIVER_X11)
  auto* display = static_cast<Display*>(connection.display);
  if (display == nullptr) return;
  watched = display;
  gone = false;
  const XIOErrorHandler before = XSetIOErrorHandler(OnConnectionLost);
  if (before != OnConnectionLost) othersHandler = before;
  XSetIOErrorExitHandler(display, GoOnWithoutDisplay, nullptr);
#else
  static_cast<void>(connection);
#endif
}

bool DisplayGone() { return gone; }

void EndOnDisplayLoss(int exitCode) { endingCode = exitCode; }
