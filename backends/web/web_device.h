// The browser device: the page's canvas for the graphics screen and its
// console area for the text screen, keys from the page's key events, pauses
// against the page's clock, and the pictures in the browser's storage.
// Built only for the browser (emscripten); the page's own side is
// app/web/ (bridge.js calls the device and is called by it).
#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "graphics/console.h"
#include "graphics/device.h"
#include "graphics/key_wait.h"
#include "graphics/page_shared.h"
#include "kit/input_queue.h"
#include "kit/keymap.h"
#include "kit/pause_clock.h"
#include "kit/pixels.h"
#include "kit/text_grid.h"
#include "kit/touch_gestures.h"

class WebDevice : public ScreenDevice, public GridConsole {
 public:
  WebDevice() = default;
  WebDevice(const WebDevice&) = delete;
  WebDevice& operator=(const WebDevice&) = delete;

  // The screen side.
  bool OpenScreen(int width, int height, bool palette256, std::string& reason) override;
  void CloseScreen() override;
  // The page's document title; the page also asks before leaving while it
  // shows unsaved changes.
  void SetTitle(const std::string& title) override;
  // The editor's sentences go to the page's live line.
  bool Narrates() const override { return true; }
  void Say(const Sentence& sentence) override;
  // Converts what changed and puts its rows on the canvas.
  void Present(const Framebuffer& fb, const ScreenChange& change) override;
  bool WaitScreenKey(std::string& keys) override;
  bool WaitScreenInput(std::string& keys, std::optional<PointerEvent>& pointer) override;
  // Pauses against the page's clock; none where the page asks for less
  // motion (prefers-reduced-motion).
  void Delay(unsigned ms) override;
  // The console side, over the grid, shown in the page's console area.
  bool WaitKey(std::string& keys) override;
  void Write(const std::string& text) override;
  void ErrorWrite(const std::string& text) override;

  // A key press from the page's keydown handler, which may come while the
  // program waits or pauses. False when the key is left to the browser or
  // delivers nothing (the page then lets the browser have it).
  bool TakeKey(const char* code, const char* key, int modifiers);
  // Where the page shows the screen: the canvas's box, in CSS pixels.
  struct Box {
    double left, top, width, height;
  };
  // A mouse's or a pen's event from the page, at (x, y) in CSS pixels;
  // true when it makes a pointer event (the page then wakes the program).
  bool TakePointer(PointerAction action, double x, double y, const Box& box);
  // The wheel's vertical movement (the browser's deltaY and deltaMode).
  bool TakeWheel(double deltaY, int deltaMode, double x, double y, const Box& box);
  // A finger's event.
  bool TakeTouch(TouchKind kind, int id, double x, double y, double ms, const Box& box);
  // A click on colour of the page's palette: its keys, as one key press,
  // when the program waits for a key with nothing typed ahead and the
  // editor's chooser gives keys for it there (graphics/colour_choice.h);
  // true when the program is to be woken.
  bool ChooseColour(int colour);
  // A picture of the gallery chosen: its keys (graphics/picture_choice.h),
  // only while the program waits with nothing typed ahead.
  bool OpenPicture(const std::string& fileName);
  // What the program wrote to standard error, and to the console once the
  // text screen was left, for the page's end notice.
  const std::string& Reports() const { return reports_; }
  // Puts the text screen in the page's console area (while it is shown).
  void ShowConsole();
  // Hands the page the picture's cells that changed since it last had
  // them (all of them when its size changed), for its table of the
  // picture; nothing when none changed.
  void SendChangedCells();

 private:
  // Waits until take finds a key press (or pointer event) in the queue.
  template <typename Take>
  bool NextInput(std::string& keys, Take take);
  void AddPointer(PointerAction action, double x, double y, const Box& box);

  int width_ = 0;
  int height_ = 0;
  bool screenOpen_ = false;
  bool palette256_ = false;
  bool screenOpened_ = false;  // the text screen was left
  bool waiting_ = false;       // the program waits for a key
  PixelLut lut_{};
  std::vector<uint32_t> pixels_;  // the screen as canvas pixels (RGBA in memory)
  InputQueue inputs_;             // type-ahead
  std::vector<KeyPress> translated_;
  WheelCounter wheel_;
  TouchGestures touch_;
  std::vector<TouchEvent> touched_;
  PauseClock pauses_;  // on the page's clock
  ShownCells sent_;    // the picture's cells as the page has them
  ShownCells shown_;   // as the screen shows them now
  std::vector<int32_t> changes_;
  std::string reports_;
};

// Sets up the browser device, runs entry and tells the page how it ended.
int RunInBrowser(int argc, char** argv, ProgramEntryFunction entry);
