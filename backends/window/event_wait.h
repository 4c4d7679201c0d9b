// Waiting for the window's events without SDL's own wait.
//
// SDL's wait (SDL_WaitEvent, SDL_WaitEventTimeout) arms a wake-up while it
// blocks: with the X11 driver, every event queued during the wait, the one
// read from the X server that the wait was for included, makes SDL send a
// message to the window over a second connection to the server. When that
// event is the key or close request that ends the program, the message is
// still on its way while the program destroys the window; a busy server
// then takes the destruction first, refuses the message with BadWindow, and
// the X library ends the program with exit code 1 when SDL closes that
// second connection. The program therefore takes events only with
// SDL_PollEvent, which never arms the wake-up, and waits here, on the X
// connection itself, so that nothing is ever sent to the window.
#pragma once

#include <SDL.h>

// What to wait on for one window's events.
struct WindowConnection {
  void* display = nullptr;  // the X display, or null when SDL's wait is used
  int fd = -1;              // its connection to the server
};

// The X connection of window, where SDL shows it through X11; otherwise
// (another video driver, whose wake-up does not go to a window) a
// connection that waits with SDL's wait.
WindowConnection ConnectionOf(SDL_Window* window);

// Takes what the window system has sent into SDL's queue and returns at once
// if that holds an event; otherwise waits until the server sends something,
// a quit signal (SIGINT, SIGTERM, SIGHUP) arrives or timeoutMs pass (-1: no limit).
// The events are then taken with SDL_PollEvent.
void WaitForWindowEvents(const WindowConnection& connection, int timeoutMs);
