#include "backends/window/event_wait.h"

#include <SDL.h>
#include <SDL_syswm.h>

#if defined(SDL_VIDEO_DRIVER_X11)
#include <pthread.h>
#include <sys/select.h>

#include <csignal>
#include <ctime>
#endif

WindowConnection ConnectionOf(SDL_Window* window) {
  WindowConnection connection;
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE &&
      info.subsystem == SDL_SYSWM_X11 && info.info.x11.display != nullptr) {
    connection.display = info.info.x11.display;
    connection.fd = ConnectionNumber(info.info.x11.display);
  }
#else
  (void)window;
#endif
  return connection;
}

void WaitForWindowEvents(const WindowConnection& connection, int timeoutMs) {
#if defined(SDL_VIDEO_DRIVER_X11)
  if (connection.fd >= 0) {
    // SDL turns a quit signal into an event when it next takes events: held
    // back from here on, one that arrives after that can only be taken in
    // the wait itself, which it ends.
    sigset_t quitSignals;
    sigset_t before;
    sigemptyset(&quitSignals);
    sigaddset(&quitSignals, SIGINT);
    sigaddset(&quitSignals, SIGTERM);
    sigaddset(&quitSignals, SIGHUP);  // only noted (CatchHangUp); ends the wait
    pthread_sigmask(SIG_BLOCK, &quitSignals, &before);
    // Also sends what the program has drawn, and reads what the server has
    // sent: events the X library holds already would not wake the wait.
    SDL_PumpEvents();
    auto* display = static_cast<Display*>(connection.display);
    if (!SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) && QLength(display) == 0) {
      fd_set readable;
      FD_ZERO(&readable);
      FD_SET(connection.fd, &readable);
      timespec timeout{timeoutMs / 1000, static_cast<long>(timeoutMs % 1000) * 1000000L};
      pselect(connection.fd + 1, &readable, nullptr, nullptr, timeoutMs < 0 ? nullptr : &timeout,
              &before);
    }
    pthread_sigmask(SIG_SETMASK, &before, nullptr);
    return;
  }
#else
  (void)connection;
#endif
  SDL_WaitEventTimeout(nullptr, timeoutMs);
}
