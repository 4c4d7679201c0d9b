/*
 * Plays window, keyboard and clock in memory, so that a run can be scripted and then inspected.
 * AddKeys queues presses, and both kinds of wait take them in order through NextKey. Present
 * copies the dirty rows into presented_, and WaitScreenKey compares that copy with the screen
 * before taking a key, so a pixel drawn outside the dirty range is caught at the next wait. Delay
 * adds to the virtual clock without sleeping.
 */
#include "platform/headless/headless_device.h"

#include <algorithm>

#include "platform/keys.h"

std::vector<std::string> ParseKeyScript(const std::string& script) {
  std::vector<std::string> presses;
  for (size_t i = 0; i < script.size(); ++i) {
    if (script[i] == '{') {
      const size_t close = script.find('}', i + 1);
      if (close != std::string::npos) {
        if (auto key = NamedKey(script.substr(i + 1, close - i - 1))) {
          presses.push_back(*key);
          // The loop's ++i then steps past the brace, so "{Up}x" gives two presses.
          i = close;
          continue;
        }
      }
    }
    // An unknown name or a missing '}' also ends here: "{zz" becomes three presses.
    presses.emplace_back(1, script[i]);
  }
  return presses;
}

HeadlessDevice::HeadlessDevice() = default;

void HeadlessDevice::AddKeys(const std::string& keys) {
  for (std::string& press : ParseKeyScript(keys)) script.push_back(std::move(press));
}

bool HeadlessDevice::OpenScreen(int width, int height, bool palette256, std::string& reason) {
  // A refused open leaves the size and the presented picture as they were.
  if (failOpen) {
    reason = failReason;
    return false;
  }
  screenOpen = true;
  openedWidth = width;
  openedHeight = height;
  openedPalette256 = palette256;
  // A window opens black.
  presented_.assign(static_cast<size_t>(width) * height, 0);
  return true;
}

void HeadlessDevice::CloseScreen() { screenOpen = false; }

void HeadlessDevice::Present(const Framebuffer& fb) {
  ++presents;
  // A framebuffer of another size is counted but not copied, as its row offsets would not fit
  // presented_.
  if (fb.width == openedWidth && fb.height == openedHeight && fb.dirtyTop <= fb.dirtyBottom) {
    const int top = std::max(fb.dirtyTop, 0);
    const int bottom = std::min(fb.dirtyBottom, fb.height - 1);
    const size_t width = static_cast<size_t>(fb.width);
    // Clamping can empty the range: with height 200, dirty rows 210 to 220 become 210 to 199.
    if (top <= bottom)
      std::copy(fb.pixels.begin() + static_cast<std::ptrdiff_t>(top * width),
                fb.pixels.begin() + static_cast<std::ptrdiff_t>((bottom + 1) * width),
                presented_.begin() + static_cast<std::ptrdiff_t>(top * width));
  }
  // Runs after the copy, so the callback sees the new picture in Presented(), and runs even when
  // no row was copied.
  if (onPresent) onPresent(fb);
}

std::string HeadlessDevice::UnpresentedChange(const Framebuffer& fb) const {
  if (!fb.open || fb.width != openedWidth || fb.height != openedHeight) return "";
  const auto [shown, given] = std::mismatch(fb.pixels.begin(), fb.pixels.end(), presented_.begin());
  if (shown == fb.pixels.end()) return "";
  // The index counts along the rows: at width 640, 1285 is x 5, y 2.
  const auto at = static_cast<size_t>(shown - fb.pixels.begin());
  const auto x = at % static_cast<size_t>(fb.width);
  const auto y = at / static_cast<size_t>(fb.width);
  return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
         std::to_string(*shown) + " on the screen but " + std::to_string(*given) +
         " was presented";
}

bool HeadlessDevice::NextKey(std::string& keys) {
  // By default a script that is too short throws, so the run stops instead of waiting forever.
  if (nextKey >= script.size()) {
    if (breakWhenExhausted) return false;
    throw ScriptExhausted{};
  }
  keys += script[nextKey++];
  ++keysRead;
  // The press is already taken here, so the callback may add more to the script.
  if (onKey) onKey();
  return true;
}

// Every wait on the screen checks that the window would show all that was
// drawn.
bool HeadlessDevice::WaitScreenKey(std::string& keys) {
  const std::string change = UnpresentedChange(screen);
  if (!change.empty()) throw UnpresentedPixel("waiting for key " + std::to_string(keysRead + 1) + ": " + change);
  return NextKey(keys);
}
// The text console has no pixels, so nothing is compared.
bool HeadlessDevice::WaitConsoleKey(std::string& keys) { return NextKey(keys); }

void HeadlessDevice::Delay(unsigned ms) {
  virtualMs += ms;
  delays.push_back(ms);
}

void HeadlessDevice::ConsoleClear() { text_.Clear(); }
void HeadlessDevice::ConsoleCursor(int column, int row) { text_.Cursor(column, row); }
void HeadlessDevice::ConsoleColour(int colour) { text_.Colour(colour); }

void HeadlessDevice::ConsoleWrite(const std::string& text) {
  console += text;
  text_.Write(text);
}

void HeadlessDevice::ErrorWrite(const std::string& text) { errors += text; }

char HeadlessDevice::TextAt(int column, int row) const { return text_.At(column, row); }
int HeadlessDevice::TextColourAt(int column, int row) const { return text_.ColourAt(column, row); }
std::string HeadlessDevice::TextRow(int row) const { return text_.Row(row); }
