// The screen scaled by the X server rather than by the program.
//
// The window's own surface holds the screen at the window's scale, so at
// scale 2 every changed pixel is written four times by the program and
// copied four times by the server. Here the converted screen lives at its
// own size in memory shared with the server, as a pixmap, and an update asks
// the server to scale the changed rectangles of it into the window: the
// program writes nothing more, and the server reads a quarter as much.
// Nearest-neighbour scaling by a whole factor gives the same pixels as the
// surface.
//
// Only where the server can: an X11 window on this machine (shared memory),
// with shared pixmaps, picture transforms and 32-bit pixels laid out as
// 0x..RRGGBB. Elsewhere (Wayland, a remote display) Open refuses and the
// window draws through its surface.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

class ServerScaling {
 public:
  ServerScaling();
  ~ServerScaling();
  ServerScaling(const ServerScaling&) = delete;
  ServerScaling& operator=(const ServerScaling&) = delete;

  // Sets up for window and a width x height screen; false, with nothing
  // left set up, when the display cannot do it.
  bool Open(SDL_Window* window, int width, int height);
  // Frees what Open made; with the display gone, only the program's side.
  void Close(bool displayGone);
  bool IsOpen() const;
  // width * height pixels, 0xFFRRGGBB, laid out like the framebuffer.
  uint32_t* Pixels() const;

  // The screen is shown at scale, its top-left corner at (x, y) of a window
  // of windowW x windowH. False when the server cannot scale by that much
  // exactly: the window then draws through its surface.
  bool SetView(int x, int y, int scale, int windowW, int windowH);
  // Asks the server to scale these rectangles of the window (inside the
  // shown screen, on whole scaled pixels) from the pixels, without waiting.
  void Send(const SDL_Rect* parts, int count);
  // Waits until the server has done all it was asked.
  void Sync();
  // The whole window, black around the screen and the screen, and waits.
  void ShowAll();

  struct X;  // the server's side: what was made there, and the view

 private:
  std::unique_ptr<X> x_;
};
