// What the drawing calls and the console need from a backend, in two sides:
// the screen (an SDL window, the browser page's canvas, the headless test
// device's memory), and the text console before and beside it (the
// terminal the program was started from, or the 80 x 25 grid of
// GridConsole, kit/text_grid.h). A backend sets one of each with
// SetDevice.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "graphics/framebuffer.h"
#include "graphics/narration.h"
#include "graphics/pointer.h"

// The part of the framebuffer that one present hands over: rows top..bottom
// and, within them, columns left..right, all on the screen. Each row's own
// changed columns are fb.changed[y], inside left..right; a row between top
// and bottom that did not change has an empty span.
struct ScreenChange {
  int top = 0;
  int bottom = -1;
  int left = 0;
  int right = -1;
};

class ScreenDevice {
 public:
  virtual ~ScreenDevice() = default;

  // Opens the window for a screen of this size; on failure fills reason.
  virtual bool OpenScreen(int width, int height, bool palette256, std::string& reason) = 0;
  virtual void CloseScreen() = 0;
  // The window's title (the page's document title); a device without
  // one ignores it.
  virtual void SetTitle(const std::string& title) { (void)title; }
  // The editor's status in words at every key wait ("Edit picture, colour
  // 4 red, step 5, painting"), for a screen that shows it beside the title;
  // asked for only where ShowsStatus says so.
  virtual bool ShowsStatus() const { return false; }
  virtual void ShowStatus(const std::string& status) { (void)status; }
  // The editor's sentences (graphics/narration.h), for a device that voices
  // or records them; made only where Narrates says so.
  virtual bool Narrates() const { return false; }
  virtual void Say(const Sentence& sentence) { (void)sentence; }
  // Takes what changed since the last present: fb is the size the screen
  // was opened at, and change holds at least one changed pixel. The device
  // may show it at once or only convert it and show it when the program next
  // waits (a key wait or a pause), but by then it must be on the screen; it
  // keeps nothing of fb. The caller clears the change afterwards.
  virtual void Present(const Framebuffer& fb, const ScreenChange& change) = 0;
  // Starts putting what was presented on the screen, where that does not
  // make the program wait; the next wait still makes sure all of it is
  // shown. A device that shows only at its waits ignores it.
  virtual void BeginShowing() {}
  // Waits for the next key press on the screen and appends its characters
  // (one, or 0 and a scan code) to keys. Returns false on a break request
  // (Ctrl+Break, Ctrl+C, the window closed). Pointer events that came
  // before the key, or come while it is awaited, are dropped: a wait for a
  // key sees only keys.
  virtual bool WaitScreenKey(std::string& keys) = 0;
  // The same for the waits that also take the pointer: appends the next key
  // press's characters to keys, or sets pointer to the next pointer event,
  // whichever came first. A device without a pointer waits for a key.
  virtual bool WaitScreenInput(std::string& keys, std::optional<PointerEvent>& pointer) {
    (void)pointer;
    return WaitScreenKey(keys);
  }
  // Pauses ms milliseconds against the pause clock (kit/pause_clock.h);
  // keys arriving meanwhile are kept for later reads, pointer events dropped
  // (with any still waiting). Works before the screen is open too. May end
  // the program (Terminate with the break code) when the window is closed
  // or a break arrives during the pause.
  virtual void Delay(unsigned ms) = 0;
};

class TextConsole {
 public:
  virtual ~TextConsole() = default;

  // Waits for a key while the graphics screen is not open; as
  // WaitScreenKey.
  virtual bool WaitKey(std::string& keys) = 0;
  // Output before graphics (and the reports written later). 1-based
  // positions; text colours 0..15.
  virtual void Clear() = 0;
  virtual void Cursor(int column, int row) = 0;
  virtual void Colour(int colour) = 0;
  virtual void Write(const std::string& text) = 0;
  // Standard error: reports and reasons.
  virtual void ErrorWrite(const std::string& text) = 0;
};

// The device in use; set by the program's main or by a test.
ScreenDevice& CurrentScreen();
TextConsole& CurrentConsole();
void SetDevice(ScreenDevice* screen, TextConsole* console);
// A device that is both sides (the headless device, the browser's).
template <typename Both>
void SetDevice(Both* device) {
  SetDevice(static_cast<ScreenDevice*>(device), static_cast<TextConsole*>(device));
}
inline void SetDevice(std::nullptr_t) { SetDevice(nullptr, nullptr); }
