#include "backends/window/window_device.h"

#include <SDL.h>

#if defined(__linux__)
#include <sys/prctl.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "backends/terminal/signals.h"
#include "backends/terminal/text_console.h"
#include "backends/window/display_loss.h"
#include "backends/window/screen_reader.h"
#include "graphics/console.h"
#include "kit/status_title.h"

namespace {

using Clock = std::chrono::steady_clock;

// Largest whole scale at which a width x height screen fits the desktop's
// usable area; at least 1.
int FittingScale(int width, int height) {
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return std::max(1, std::min(usable.w / width, usable.h / height));
}

}  // namespace

WindowDevice::WindowDevice() {
#if defined(__linux__)
  // Pauses as short as 2 ms: wake up on time rather than up to 50 us late.
  prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL);
#endif
}

// Every ending takes the window down, a window closed by its user too:
// nothing is on its way to it (see event_wait.h).
WindowDevice::~WindowDevice() { CloseScreen(); }

void WindowDevice::ChooseSpeech(SpeechChoice choice) {
  speechChoice_ = choice;
  speaking_ = choice == SpeechChoice::On;
}

void WindowDevice::Say(const Sentence& sentence) {
  if (!speaking_) return;
  if (speech_ == nullptr) speech_ = std::make_unique<Speech>();
  speech_->Say(sentence);
}

bool WindowDevice::OpenScreen(int width, int height, bool palette256, std::string& reason) {
  CloseScreen();
  // The screen reader is asked once, when the first window opens: the
  // terminal's start-up menu before it is the terminal's screen reader's.
  if (speechChoice_ == SpeechChoice::ByScreenReader && !screenReaderAsked_) {
    screenReaderAsked_ = true;
    speaking_ = ScreenReaderRunning();
  }
  // Connects now, in the background, so that a missing server is told at
  // the start.
  if (speaking_ && speech_ == nullptr) speech_ = std::make_unique<Speech>();
  // The window's own surface, updated row by row, rather than a renderer
  // that would show the whole window at every present.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#if defined(__linux__)
  // Only drivers that show a window on a desktop: without a display SDL
  // would otherwise settle for an invisible one. SDL_VIDEODRIVER still
  // chooses when it is set.
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  SDL_SetHint(SDL_HINT_VIDEODRIVER, wayland != nullptr && *wayland != 0 ? "x11,wayland" : "x11");
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    reason = SDL_GetError();
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == 0) {
      reason += " (no display: DISPLAY is not set)";
    } else {
      reason += std::string(" (cannot open display ") + display + ")";
    }
    SDL_Quit();
    return false;
  }
  sdlStarted_ = true;
  // SDL turns SIGINT and SIGTERM into a request to quit; the terminal's
  // hang-up is only noted, and the program ends at its next wait.
  CatchHangUp();
  width_ = width;
  height_ = height;
  scale_ = FittingScale(width, height);
  shownTitle_ = TitleWithStatus(title_, status_);
  window_ = SDL_CreateWindow(shownTitle_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             width * scale_, height * scale_, SDL_WINDOW_RESIZABLE);
  lut_ = MakePixelLut(palette256, PixelOrder::kArgb);
  // The converted screen lives where the X server can scale it from, when
  // it can; otherwise in the program, for the window's surface.
  pixels_.clear();
  if (window_ != nullptr && scaling_.Open(window_, width, height)) {
    shown_ = scaling_.Pixels();
  } else {
    pixels_.resize(static_cast<size_t>(width) * height);
    shown_ = pixels_.data();
  }
  std::fill(shown_, shown_ + static_cast<size_t>(width) * height, lut_[0]);
  if (window_ == nullptr || !Layout()) {
    reason = SDL_GetError();
    CloseScreen();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, width, height);
  connection_ = ConnectionOf(window_);
  WatchDisplay(connection_);
  displayLossTold_ = false;
  SDL_StartTextInput();
  inputs_.Clear();
  keyState_ = SdlKeyState{};
  pointerState_ = SdlPointerState{};
  closed_ = false;
  ShowScreen();
  return true;
}

void WindowDevice::SetTitle(const std::string& title) {
  title_ = title;
  ShowTitle();
}

void WindowDevice::ShowStatus(const std::string& status) {
  status_ = status;
  ShowTitle();
}

void WindowDevice::ShowTitle() {
  std::string shown = TitleWithStatus(title_, status_);
  if (window_ == nullptr || shown == shownTitle_) return;
  shownTitle_ = std::move(shown);
  SDL_SetWindowTitle(window_, shownTitle_.c_str());
}

void WindowDevice::CloseScreen() {
  if (!sdlStarted_) return;
  // Without the display, SDL's own ending would speak to the server on its
  // second connection, and the X library would answer the loss of that one
  // by ending the program: the window and SDL are left to the program's end.
  const bool displayGone = DisplayGone();
  scaling_.Close(displayGone);
  serverScales_ = false;
  shown_ = nullptr;
  if (window_ != nullptr && !displayGone) SDL_DestroyWindow(window_);
  window_ = nullptr;
  surface_ = nullptr;
  connection_ = WindowConnection{};
  inputs_.Clear();
  ReleaseHangUp();
  if (!displayGone) SDL_Quit();
  sdlStarted_ = false;
}

bool WindowDevice::Layout() {
  surface_ = nullptr;
  if (scaling_.IsOpen()) {
    SDL_GetWindowSize(window_, &windowW_, &windowH_);
  } else {
    surface_ = SDL_GetWindowSurface(window_);
    if (surface_ == nullptr) return false;
    windowW_ = surface_->w;
    windowH_ = surface_->h;
  }
  viewScale_ = std::max(1, std::min(windowW_ / width_, windowH_ / height_));
  viewX_ = std::max(0, (windowW_ - width_ * viewScale_) / 2);
  viewY_ = std::max(0, (windowH_ - height_ * viewScale_) / 2);
  serverScales_ = scaling_.SetView(viewX_, viewY_, viewScale_, windowW_, windowH_);
  if (!serverScales_) {
    if (surface_ == nullptr) surface_ = SDL_GetWindowSurface(window_);
    if (surface_ == nullptr) return false;
    // Black borders around the screen.
    SDL_FillRect(surface_, nullptr, SDL_MapRGB(surface_->format, 0, 0, 0));
  }
  layoutNeeded_ = false;
  AllPending();
  updateAll_ = true;
  return true;
}

void WindowDevice::AllPending() {
  pending_.assign(static_cast<size_t>(height_), Span{0, width_ - 1});
  pendingTop_ = 0;
  pendingBottom_ = height_ - 1;
}

void WindowDevice::Present(const Framebuffer& fb, const ScreenChange& change) {
  if (window_ == nullptr || change.top > change.bottom) return;
  ConvertChange(fb, change, lut_, shown_);
  for (int y = change.top; y <= change.bottom; ++y) {
    const Span& changed = fb.changed[static_cast<size_t>(y)];
    if (changed.left > changed.right) continue;
    Span& span = pending_[static_cast<size_t>(y)];
    WidenRange(span.left, span.right, changed.left, changed.right);
  }
  WidenRange(pendingTop_, pendingBottom_, change.top, change.bottom);
}

void WindowDevice::BeginShowing() {
  if (!serverScales_ || layoutNeeded_ || updateAll_ || pendingTop_ > pendingBottom_ || DisplayGone()) return;
  // Sent without waiting: the server draws this part while the program
  // goes on, and the next update waits until it has.
  DrawPending();
  scaling_.Send(parts_.data(), static_cast<int>(parts_.size()));
  unsynced_ = true;
}

namespace {

// n pixels, each s times side by side.
template <int S>
void ScaleRun(const uint32_t* __restrict in, int n, uint32_t* __restrict out) {
  for (int i = 0; i < n; ++i) {
    for (int k = 0; k < S; ++k) out[i * S + k] = in[i];
  }
}

void ScaleRun(const uint32_t* in, int n, int s, uint32_t* out) {
  switch (s) {
    case 1:
      std::memcpy(out, in, static_cast<size_t>(n) * sizeof(uint32_t));
      return;
    case 2:
      return ScaleRun<2>(in, n, out);
    case 3:
      return ScaleRun<3>(in, n, out);
    case 4:
      return ScaleRun<4>(in, n, out);
    default:
      for (int i = 0; i < n; ++i) {
        for (int k = 0; k < s; ++k) *out++ = in[i];
      }
  }
}

// More rectangles than this are sent as the one box around them all.
constexpr size_t kMostParts = 64;

}  // namespace

void WindowDevice::DrawPending() {
  parts_.clear();
  const int s = viewScale_;
  // The server scales from the pixels themselves: only the parts are noted.
  const bool copy = !serverScales_;
  const int pitch = copy ? surface_->pitch : 0;
  const bool native = copy && (surface_->format->format == SDL_PIXELFORMAT_ARGB8888 ||
                               surface_->format->format == SDL_PIXELFORMAT_RGB888);
  const int bytes = copy ? surface_->format->BytesPerPixel : 0;
  if (copy) row_.resize(static_cast<size_t>(width_) * s);
  if (copy && SDL_MUSTLOCK(surface_)) SDL_LockSurface(surface_);
  auto* base = copy ? static_cast<uint8_t*>(surface_->pixels) : nullptr;
  for (int y = pendingTop_; y <= pendingBottom_; ++y) {
    const Span span = pending_[static_cast<size_t>(y)];
    pending_[static_cast<size_t>(y)] = Span{};
    if (span.left > span.right) continue;
    // The part of the scaled columns and lines that lies in the window
    // (all of it, unless the window is smaller than the screen).
    const int x0 = viewX_ + span.left * s;
    const int columns = std::min((span.right - span.left + 1) * s, windowW_ - x0);
    const int y0 = viewY_ + y * s;
    const int lines = std::min(s, windowH_ - y0);
    if (columns <= 0 || lines <= 0) continue;
    if (copy) ScaleRun(&shown_[static_cast<size_t>(y) * width_ + span.left], span.right - span.left + 1, s, row_.data());
    for (int k = 0; copy && k < lines; ++k) {
      uint8_t* dest = base + static_cast<size_t>(y0 + k) * pitch + static_cast<size_t>(x0) * bytes;
      if (native) {
        std::memcpy(dest, row_.data(), static_cast<size_t>(columns) * sizeof(uint32_t));
      } else {
        SDL_ConvertPixels(columns, 1, SDL_PIXELFORMAT_ARGB8888, row_.data(),
                          columns * static_cast<int>(sizeof(uint32_t)), surface_->format->format, dest, pitch);
      }
    }
    // Rows one under the other with the same columns make one rectangle.
    if (!parts_.empty()) {
      SDL_Rect& last = parts_.back();
      if (last.x == x0 && last.w == columns && last.y + last.h == y0) {
        last.h += lines;
        continue;
      }
    }
    parts_.push_back(SDL_Rect{x0, y0, columns, lines});
  }
  pendingTop_ = 1;
  pendingBottom_ = 0;
  if (copy && SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
  if (parts_.size() > kMostParts) {
    SDL_Rect box = parts_[0];
    for (const SDL_Rect& part : parts_) SDL_UnionRect(&box, &part, &box);
    parts_.assign(1, box);
  }
}

void WindowDevice::ShowScreen() {
  if (window_ == nullptr || DisplayGone()) return;
  if (layoutNeeded_) {
    if (!Layout()) {
      // Said once; tried again at every update until it works.
      if (!layoutFailed_) {
        TerminalErrorWrite(std::string("pixed: cannot show the screen in the resized window (") +
                           SDL_GetError() + "); trying again\n");
      }
      layoutFailed_ = true;
      return;
    }
    layoutFailed_ = false;
  }
  if (pendingTop_ <= pendingBottom_) {
    DrawPending();
    if (!updateAll_ && !parts_.empty()) {
      if (serverScales_) {
        scaling_.Send(parts_.data(), static_cast<int>(parts_.size()));
        unsynced_ = true;
      } else {
        SDL_UpdateWindowSurfaceRects(window_, parts_.data(), static_cast<int>(parts_.size()));
      }
    }
  }
  if (updateAll_) {
    if (serverScales_) {
      scaling_.ShowAll();
    } else {
      SDL_UpdateWindowSurface(window_);
    }
    updateAll_ = false;
  } else if (unsynced_) {
    // Shown when the server has drawn it, as the surface's update is.
    scaling_.Sync();
  }
  unsynced_ = false;
}

void WindowDevice::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      return;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          closed_ = true;
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
        case SDL_WINDOWEVENT_RESIZED:
          layoutNeeded_ = true;
          break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
          updateAll_ = true;
          break;
        default:
          break;
      }
      return;
    default:
      translated_.clear();
      TranslateSdlEvent(keyState_, event, translated_);
      inputs_.AddKeys(translated_);
      pointed_.clear();
      TranslateSdlPointer(pointerState_, event, WindowView{viewX_, viewY_, viewScale_, width_, height_},
                          (SDL_GetModState() & KMOD_CTRL) != 0, pointed_);
      inputs_.AddPointers(pointed_);
      return;
  }
}

void WindowDevice::DrainEvents() {
  if (DisplayGone()) return;
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

bool WindowDevice::Ending() {
  if (DisplayGone() && !displayLossTold_) {
    displayLossTold_ = true;
    TerminalErrorWrite("pixed: the display closed\n");
  }
  return closed_ || HangUpCaught() || DisplayGone();
}

template <typename Take>
bool WindowDevice::WaitFor(std::string& keys, Take take) {
  if (window_ == nullptr) return false;
  for (;;) {
    DrainEvents();
    if (Ending()) return false;
    KeyPress press;
    if (take(press)) {
      if (press.breakRequest) return false;
      keys += press.chars;
      return true;
    }
    ShowScreen();
    pauses_.KeyAwaited();
    WaitForWindowEvents(connection_, -1);
  }
}

bool WindowDevice::WaitScreenKey(std::string& keys) {
  return WaitFor(keys, [this](KeyPress& press) { return inputs_.TakeKey(press); });
}

bool WindowDevice::WaitScreenInput(std::string& keys, std::optional<PointerEvent>& pointer) {
  return WaitFor(keys, [this, &pointer](KeyPress& press) { return inputs_.TakeInput(press, pointer); });
}

void WindowDevice::Delay(unsigned ms) {
  using Ms = std::chrono::duration<double, std::milli>;
  const double deadlineMs = pauses_.Deadline(Ms(Clock::now().time_since_epoch()).count(), ms);
  const Clock::time_point deadline(std::chrono::duration_cast<Clock::duration>(Ms(deadlineMs)));
  if (window_ == nullptr) {
    std::this_thread::sleep_until(deadline);
    return;
  }
  for (;;) {
    // A pause that begins after its deadline (a busy machine woke the
    // program late) leaves what changed to the next pause with time left,
    // or to the next key wait: the steps catch up without waiting for the
    // display at each one.
    if (Clock::now() < deadline) ShowScreen();
    DrainEvents();
    inputs_.DropPointers();
    if (Ending()) Terminate(kBreakExitCode);
    const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
    if (left.count() <= 0) break;
    if (left.count() < 1000) {
      std::this_thread::sleep_until(deadline);
      continue;
    }
    WaitForWindowEvents(connection_, static_cast<int>(left.count() / 1000));
  }
  if (Ending()) Terminate(kBreakExitCode);
}

int RunWithWindow(int argc, char** argv, ProgramEntryFunction entry) {
  WindowDevice device;
  device.ChooseSpeech(TakeSpeechOptions(argc, argv));
  TerminalConsole terminal;
  SetDevice(&device, &terminal);
  const int exitCode = RunProgram(argc, argv, entry);
  TerminalRestore();
  SetDevice(nullptr);
  EndOnDisplayLoss(exitCode);
  // The device's end takes the window down.
  return exitCode;
}
