// The real device: the terminal the program was started from, then an SDL
// window for the graphics screen.
#pragma once

#include <SDL.h>

#include <deque>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/sdl_keys.h"
#include "platform/sdl_pixels.h"

class WindowDevice : public Device {
 public:
  WindowDevice() = default;
  ~WindowDevice() override;
  WindowDevice(const WindowDevice&) = delete;
  WindowDevice& operator=(const WindowDevice&) = delete;

  bool OpenScreen(int width, int height, bool palette256, std::string& reason) override;
  void CloseScreen() override;
  // Converts the dirty rows; the window itself is updated when the program
  // next waits (ShowScreen), so that drawing never waits for the display.
  void Present(const Framebuffer& fb) override;
  bool WaitScreenKey(std::string& keys) override;
  bool WaitConsoleKey(std::string& keys) override;
  // Closing the window during a pause ends the program like a break.
  void Delay(unsigned ms) override;
  void ConsoleClear() override;
  void ConsoleCursor(int column, int row) override;
  void ConsoleColour(int colour) override;
  void ConsoleWrite(const std::string& text) override;
  void ErrorWrite(const std::string& text) override;

  // Uploads the rows converted since the last time and shows the window's
  // picture, if anything changed.
  void ShowScreen();
  // Takes the events that are waiting, without blocking.
  void DrainEvents();
  int Scale() const { return scale_; }

 private:
  void HandleEvent(const SDL_Event& event);
  bool CreateTexture();

  bool sdlStarted_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  int scale_ = 1;
  PixelLut lut_{};
  std::vector<uint32_t> pixels_;  // the screen as the window shows it
  int uploadTop_ = 1;             // rows converted but not yet uploaded
  int uploadBottom_ = 0;
  bool renderNeeded_ = false;
  bool closed_ = false;  // the window was closed (or the program asked to quit)
  SdlKeyState keyState_;
  std::deque<KeyPress> keys_;  // type-ahead
  std::vector<KeyPress> translated_;
};

using ProgramEntryFunction = int (*)(int, const char* const*);

// Sets up the terminal and window device, runs entry, restores the terminal
// on every way out and returns entry's exit code.
int RunWithWindow(int argc, char** argv, ProgramEntryFunction entry);
