/*
 * Runs the graphics screen in an SDL window and passes console calls on to the terminal functions.
 * A picture travels in two steps: Present converts dirty rows into pixels_ and widens the pending
 * upload range, and ShowScreen later uploads that range and redraws. WaitScreenKey and Delay call
 * ShowScreen before they block and feed the events they receive to HandleEvent, which queues keys,
 * notes a close or marks the picture for redrawing. Until OpenScreen has succeeded, Present and
 * ShowScreen do nothing.
 */
#include "platform/sdl_device.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <thread>

#include "platform/console.h"
#include "platform/terminal_console.h"

namespace {

using Clock = std::chrono::steady_clock;

// Largest whole scale at which a width x height screen fits the desktop's
// usable area; at least 1.
int FittingScale(int width, int height) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  // A 640 x 350 screen in a usable area of 1920 x 1040 gives min(3, 2) = 2; an area smaller than
  // the screen gives 0, raised to 1.
  return std::max(1, std::min(usable.w / width, usable.h / height));
}

}  // namespace

WindowDevice::~WindowDevice() { CloseScreen(); }

bool WindowDevice::CreateTexture() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                               width_, height_);
  if (texture_ == nullptr) return false;
  SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
  // A new texture has no defined contents, so all rows count as pending and the next ShowScreen
  // fills it from pixels_.
  uploadTop_ = 0;
  uploadBottom_ = height_ - 1;
  renderNeeded_ = true;
  return true;
}

bool WindowDevice::OpenScreen(int width, int height, bool palette256, std::string& reason) {
  CloseScreen();
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
  // Only drivers that show a window on a desktop: without a display SDL
  // would otherwise settle for an invisible one. SDL_VIDEODRIVER still
  // chooses when it is set.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland != nullptr && *wayland != 0 ? "x11,wayland" : "x11");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    reason = SDL_GetError();
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == 0) {
      reason += " (no display: DISPLAY is not set)";
    } else {
      reason += std::string(" (cannot open display ") + display + ")";
    }
    // sdlStarted_ is still false, so CloseScreen would return early; SDL has to be shut down
    // directly.
    SDL_Quit();
    return false;
  }
  // Set before the window exists, so that CloseScreen cleans up whatever part of the steps below
  // succeeded.
  sdlStarted_ = true;
  width_ = width;
  height_ = height;
  scale_ = FittingScale(width, height);
  window_ = SDL_CreateWindow("pixed", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             width * scale_, height * scale_, SDL_WINDOW_RESIZABLE);
  if (window_ != nullptr) {
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (renderer_ == nullptr || SDL_RenderSetLogicalSize(renderer_, width, height) != 0 ||
      SDL_RenderSetIntegerScale(renderer_, SDL_TRUE) != 0 || !CreateTexture()) {
    // Read before CloseScreen, whose SDL calls may replace the message.
    reason = SDL_GetError();
    CloseScreen();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, width, height);
  SDL_StartTextInput();
  lut_ = MakePixelLut(palette256);
  pixels_.assign(static_cast<size_t>(width) * height, lut_[0]);
  keys_.clear();
  keyState_ = SdlKeyState{};
  closed_ = false;
  ShowScreen();
  return true;
}

void WindowDevice::CloseScreen() {
  if (!sdlStarted_) return;
  // Each goes before the one it was made from; destroying the renderer first would free the
  // texture with it.
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  keys_.clear();
  SDL_Quit();
  sdlStarted_ = false;
}

void WindowDevice::Present(const Framebuffer& fb) {
  if (window_ == nullptr || fb.width != width_ || fb.height != height_) return;
  const int top = std::max(fb.dirtyTop, 0);
  const int bottom = std::min(fb.dirtyBottom, height_ - 1);
  if (top > bottom) return;
  ConvertRows(fb, top, bottom, lut_, pixels_.data());
  // An empty range is replaced, otherwise the two are joined: 10..20 pending and 50..60 new give
  // 10..60. The rows between are merely uploaded again, since pixels_ holds the whole screen.
  if (uploadTop_ > uploadBottom_) {
    uploadTop_ = top;
    uploadBottom_ = bottom;
  } else {
    uploadTop_ = std::min(uploadTop_, top);
    uploadBottom_ = std::max(uploadBottom_, bottom);
  }
}

void WindowDevice::ShowScreen() {
  if (window_ == nullptr) return;
  if (uploadTop_ <= uploadBottom_) {
    const SDL_Rect rows{0, uploadTop_, width_, uploadBottom_ - uploadTop_ + 1};
    SDL_UpdateTexture(texture_, &rows, &pixels_[static_cast<size_t>(uploadTop_) * width_],
                      width_ * static_cast<int>(sizeof(uint32_t)));
    uploadTop_ = 1;
    uploadBottom_ = 0;
    renderNeeded_ = true;
  }
  if (!renderNeeded_) return;
  // Black also fills the margins around the picture when the window is no whole multiple of the
  // screen.
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
  renderNeeded_ = false;
}

void WindowDevice::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      return;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        closed_ = true;
      } else {
        // Exposed, resized, shown, restored: draw the picture again.
        renderNeeded_ = true;
      }
      return;
    case SDL_RENDER_TARGETS_RESET:
      // The texture's contents are lost, but pixels_ still has every row.
      uploadTop_ = 0;
      uploadBottom_ = height_ - 1;
      renderNeeded_ = true;
      return;
    case SDL_RENDER_DEVICE_RESET:
      // Here the texture itself is lost and must be made anew.
      CreateTexture();
      return;
    default:
      translated_.clear();
      TranslateSdlEvent(keyState_, event, translated_);
      keys_.insert(keys_.end(), translated_.begin(), translated_.end());
      return;
  }
}

void WindowDevice::DrainEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

bool WindowDevice::WaitScreenKey(std::string& keys) {
  if (window_ == nullptr) return false;
  DrainEvents();
  for (;;) {
    // Closing wins over keys still queued; a break request waits its turn behind the keys typed
    // before it.
    if (closed_) return false;
    if (!keys_.empty()) {
      const KeyPress press = keys_.front();
      keys_.pop_front();
      if (press.breakRequest) return false;
      keys += press.chars;
      return true;
    }
    // Present alone does not touch the window, so what was drawn has to be shown before the wait
    // blocks.
    ShowScreen();
    SDL_Event event;
    if (!SDL_WaitEvent(&event)) return false;
    HandleEvent(event);
  }
}

void WindowDevice::Delay(unsigned ms) {
  // Fixed once, so that events which cut a wait short do not lengthen the pause.
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(ms);
  if (window_ == nullptr) {
    std::this_thread::sleep_until(deadline);
    return;
  }
  for (;;) {
    ShowScreen();
    if (closed_) Terminate(kBreakExitCode);
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    // The timeout counts whole milliseconds: with 2500 microseconds left it waits 2 ms, but a rest
    // below 1000 would become 0 and spin, so that is slept instead.
    if (left.count() < 1000) {
      std::this_thread::sleep_until(deadline);
      continue;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, static_cast<int>(left.count() / 1000))) HandleEvent(event);
  }
  if (closed_) Terminate(kBreakExitCode);
}

bool WindowDevice::WaitConsoleKey(std::string& keys) { return TerminalWaitKey(keys); }
void WindowDevice::ConsoleClear() { TerminalClear(); }
void WindowDevice::ConsoleCursor(int column, int row) { TerminalCursor(column, row); }
void WindowDevice::ConsoleColour(int colour) { TerminalColour(colour); }
void WindowDevice::ConsoleWrite(const std::string& text) { TerminalWrite(text); }
void WindowDevice::ErrorWrite(const std::string& text) { TerminalErrorWrite(text); }

int RunWithWindow(int argc, char** argv, ProgramEntryFunction entry) {
  WindowDevice device;
  SetDevice(&device);
  // Stays 1 when entry ends with a std::exception.
  int exitCode = 1;
  try {
    exitCode = entry(argc, argv);
  } catch (const std::exception& error) {
    TerminalErrorWrite(std::string("pixed: ") + error.what() + "\n");
  }
  device.CloseScreen();
  TerminalRestore();
  // device is about to go out of scope; the registered pointer must not outlive it.
  SetDevice(nullptr);
  return exitCode;
}
