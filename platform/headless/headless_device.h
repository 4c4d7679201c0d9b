// The test device: the same framebuffer, keys from a script, a virtual
// clock, and an emulated 80 x 25 text console.
#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/device.h"
#include "platform/text_grid.h"

// Thrown when the program waits for a key and the script has none left.
struct ScriptExhausted {};

// Thrown when the program waits for a key while the screen holds a pixel
// that was never presented: the window would not show it.
struct UnpresentedPixel : std::logic_error {
  using std::logic_error::logic_error;
};

// Splits a key script into key presses. Characters stand for themselves;
// {Name} is a named key (see NamedKey), so "{Up}" is 0 then 'H'. A '{' that
// does not open a known name stands for itself.
std::vector<std::string> ParseKeyScript(const std::string& script);

class HeadlessDevice : public Device {
 public:
  static constexpr int kTextColumns = TextGrid::kColumns;
  static constexpr int kTextRows = TextGrid::kRows;

  HeadlessDevice();

  // Appends key presses to the script.
  void AddKeys(const std::string& script);

  bool OpenScreen(int width, int height, bool palette256, std::string& reason) override;
  void CloseScreen() override;
  void Present(const Framebuffer& fb) override;
  bool WaitScreenKey(std::string& keys) override;
  bool WaitConsoleKey(std::string& keys) override;
  void Delay(unsigned ms) override;
  void ConsoleClear() override;
  void ConsoleCursor(int column, int row) override;
  void ConsoleColour(int colour) override;
  void ConsoleWrite(const std::string& text) override;
  void ErrorWrite(const std::string& text) override;

  // Text console cell (1-based column and row).
  char TextAt(int column, int row) const;
  int TextColourAt(int column, int row) const;
  // Row of the text console as a string without trailing blanks.
  std::string TextRow(int row) const;

  // What a window would show: the rows handed to Present, copied as given.
  const std::vector<uint8_t>& Presented() const { return presented_; }
  // The first pixel where the framebuffer differs from what was presented,
  // as "pixel (x, y) is c on the screen but p was presented", or "".
  std::string UnpresentedChange(const Framebuffer& fb) const;

  // Settings.
  bool failOpen = false;  // the screen cannot be opened
  std::string failReason = "no display";
  // Called at every present, and after each key press is taken.
  std::function<void(const Framebuffer&)> onPresent;
  std::function<void()> onKey;
  bool breakWhenExhausted = false;  // end of script acts as a break request

  // What happened.
  std::vector<std::string> script;
  size_t nextKey = 0;
  uint64_t virtualMs = 0;
  std::vector<unsigned> delays;
  int presents = 0;
  int keysRead = 0;
  bool screenOpen = false;
  int openedWidth = 0;
  int openedHeight = 0;
  bool openedPalette256 = false;
  std::string console;  // everything written to the console, in order
  std::string errors;   // everything written to standard error

 private:
  bool NextKey(std::string& keys);

  std::vector<uint8_t> presented_;  // openedWidth x openedHeight
  TextGrid text_;
};
