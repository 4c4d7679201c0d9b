// What the drawing calls and the console need from whatever shows the
// screen and delivers keys: a real window, or the headless test device.
#pragma once

#include <optional>
#include <string>

#include "platform/framebuffer.h"
#include "platform/pointer.h"

class Device {
 public:
  virtual ~Device() = default;

  // Opens the window for a screen of this size; on failure fills reason.
  virtual bool OpenScreen(int width, int height, bool palette256, std::string& reason) = 0;
  virtual void CloseScreen() = 0;
  // Shows the framebuffer's dirty rows; the caller clears the dirty range.
  virtual void Present(const Framebuffer& fb) = 0;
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
  // Waits for a key before graphics are open (the text console).
  virtual bool WaitConsoleKey(std::string& keys) = 0;
  // Pauses ms milliseconds against a deadline; keys arriving meanwhile are
  // kept for later reads, pointer events dropped (with any still waiting).
  virtual void Delay(unsigned ms) = 0;
  // Console output before graphics (and the reports written later).
  virtual void ConsoleClear() = 0;
  virtual void ConsoleCursor(int column, int row) = 0;
  virtual void ConsoleColour(int colour) = 0;
  virtual void ConsoleWrite(const std::string& text) = 0;
  // Standard error: reports and reasons.
  virtual void ErrorWrite(const std::string& text) = 0;
};

// The device in use; set by the program's main or by a test.
Device& CurrentDevice();
void SetDevice(Device* device);
