// The window's screen side: an SDL window for the graphics screen. Its
// console side is the terminal the program was started from
// (TerminalConsole, backends/terminal/text_console.h).
#pragma once

#include <SDL.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "backends/window/event_wait.h"
#include "backends/window/sdl_keys.h"
#include "backends/window/sdl_pointer.h"
#include "backends/window/server_scaling.h"
#include "backends/window/speech.h"
#include "backends/window/speech_options.h"
#include "graphics/console.h"
#include "graphics/device.h"
#include "kit/input_queue.h"
#include "kit/pause_clock.h"
#include "kit/pixels.h"

class WindowDevice : public ScreenDevice {
 public:
  WindowDevice();
  ~WindowDevice() override;
  WindowDevice(const WindowDevice&) = delete;
  WindowDevice& operator=(const WindowDevice&) = delete;

  bool OpenScreen(int width, int height, bool palette256, std::string& reason) override;
  void CloseScreen() override;
  void SetTitle(const std::string& title) override;
  bool ShowsStatus() const override { return true; }
  void ShowStatus(const std::string& status) override;
  // Speaks the editor's sentences (speech.h) where the choice says so:
  // with --speak from the start, by default once the window opens and
  // only while the desktop's screen reader runs, with --no-speak never.
  void ChooseSpeech(SpeechChoice choice);
  bool Narrates() const override { return speaking_; }
  void Say(const Sentence& sentence) override;
  // Converts what changed; the window itself is updated when the program
  // next waits (ShowScreen), so that drawing never waits for the display.
  void Present(const Framebuffer& fb, const ScreenChange& change) override;
  // Where the X server scales, sends it what is pending, without waiting.
  void BeginShowing() override;
  bool WaitScreenKey(std::string& keys) override;
  bool WaitScreenInput(std::string& keys, std::optional<PointerEvent>& pointer) override;
  // Closing the window during a pause ends the program like a break.
  void Delay(unsigned ms) override;

  // Puts the part converted since the last time on the window, scaled, and
  // shows just that part (or everything after a resize or exposure).
  void ShowScreen();
  // Takes the events that are waiting, without blocking (and without SDL
  // waiting for any: see event_wait.h).
  void DrainEvents();
  int Scale() const { return scale_; }

 private:
  void HandleEvent(const SDL_Event& event);
  // Waits until take finds a key press (or pointer event) in the queue.
  template <typename Take>
  bool WaitFor(std::string& keys, Take take);
  // Takes the window's surface and places the scaled screen on it.
  bool Layout();
  // The window was closed, the program was asked to quit, the terminal
  // hung up or the display went away: the program ends at this wait. The
  // display's loss is told on standard error, once.
  bool Ending();
  // Every row and column of the screen is pending.
  void AllPending();
  // Notes in parts_ the rectangles of the window that the pending part
  // covers, and, unless the server scales, scales that part onto the
  // window's surface.
  void DrawPending();

  bool sdlStarted_ = false;
  SDL_Window* window_ = nullptr;
  std::string title_ = "pixed";  // until the editor names its picture
  std::string status_;           // the editor's status at its last key wait
  std::string shownTitle_;       // the two together, as the window has it
  void ShowTitle();
  WindowConnection connection_;  // what to wait on for the window's events
  // The X server scales the screen into the window (serverScales_, at the
  // scale shown now); otherwise the program does, into the window's surface.
  ServerScaling scaling_;
  bool serverScales_ = false;
  bool unsynced_ = false;  // parts were sent to the server that the next update waits for
  SDL_Surface* surface_ = nullptr;  // the window's, valid until it is resized; null while the server scales
  int width_ = 0;
  int height_ = 0;
  int scale_ = 1;      // the scale the window opened at
  int viewScale_ = 1;  // the scale the screen is shown at now
  int viewX_ = 0;      // top-left corner of the shown screen in the window
  int viewY_ = 0;
  int windowW_ = 0;  // the window's size, in its pixels
  int windowH_ = 0;
  PixelLut lut_{};
  // The screen as ARGB, laid out like the framebuffer: shared with the X
  // server (scaling_) or in pixels_.
  uint32_t* shown_ = nullptr;
  std::vector<uint32_t> pixels_;
  std::vector<uint32_t> row_;     // one row scaled
  // Converted but not yet drawn on the window: rows pendingTop_ ..
  // pendingBottom_ and, in each, the columns pending_[y] (height entries).
  int pendingTop_ = 1;
  int pendingBottom_ = 0;
  std::vector<Span> pending_;
  std::vector<SDL_Rect> parts_;  // what the last draw changed on the surface
  bool layoutNeeded_ = false;  // the window was resized
  bool layoutFailed_ = false;  // the window could not be laid out again, as was said
  bool updateAll_ = false;     // the window must be shown whole again
  bool closed_ = false;  // the window was closed (or the program asked to quit)
  bool displayLossTold_ = false;
  SpeechChoice speechChoice_ = SpeechChoice::Off;
  bool speaking_ = false;
  bool screenReaderAsked_ = false;
  std::unique_ptr<Speech> speech_;  // from the first sentence, or the window's opening
  PauseClock pauses_;  // on the steady clock
  SdlKeyState keyState_;
  SdlPointerState pointerState_;
  InputQueue inputs_;  // type-ahead
  std::vector<KeyPress> translated_;
  std::vector<PointerEvent> pointed_;
};

// Sets up the window and the terminal, runs entry, restores the terminal
// on every way out and returns entry's exit code.
int RunWithWindow(int argc, char** argv, ProgramEntryFunction entry);
