/*
 * Plays key presses from a list and keeps the screen and a text console in memory, where both can
 * be inspected. AddKeys fills script, and nextKey walks it for screen and console waits alike; a
 * screen wait first checks that presented_ matches the framebuffer. OpenScreen sizes presented_,
 * and Present updates whole rows of it. Console text goes through PutChar into text_ and
 * textColours_, two grids of equal size that share one cursor counting from 1.
 */
#include "platform/headless_device.h"

#include <algorithm>

#include "platform/keys.h"

std::vector<std::string> ParseKeyScript(const std::string& script) {
  std::vector<std::string> presses;
  for (size_t i = 0; i < script.size(); ++i) {
    if (script[i] == '{') {
      const size_t close = script.find('}', i + 1);
      if (close != std::string::npos) {
        // For "{Up}a", close is 3 and i jumps there, so the loop goes on at 'a'. An unknown name
        // or a missing '}' leaves '{' as a press of its own.
        if (auto key = NamedKey(script.substr(i + 1, close - i - 1))) {
          presses.push_back(*key);
          i = close;
          continue;
        }
      }
    }
    presses.emplace_back(1, script[i]);
  }
  return presses;
}

HeadlessDevice::HeadlessDevice()
    : text_(kTextColumns * kTextRows, ' '), textColours_(kTextColumns * kTextRows, 7) {}

void HeadlessDevice::AddKeys(const std::string& keys) {
  for (std::string& press : ParseKeyScript(keys)) script.push_back(std::move(press));
}

bool HeadlessDevice::OpenScreen(int width, int height, bool palette256, std::string& reason) {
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
  // A framebuffer of another size is not copied, though the present still counts and reaches
  // onPresent. Dirty rows are clamped: -2 to 5 copies rows 0 to 5.
  if (fb.width == openedWidth && fb.height == openedHeight && fb.dirtyTop <= fb.dirtyBottom) {
    const int top = std::max(fb.dirtyTop, 0);
    const int bottom = std::min(fb.dirtyBottom, fb.height - 1);
    const size_t width = static_cast<size_t>(fb.width);
    if (top <= bottom)
      std::copy(fb.pixels.begin() + static_cast<std::ptrdiff_t>(top * width),
                fb.pixels.begin() + static_cast<std::ptrdiff_t>((bottom + 1) * width),
                presented_.begin() + static_cast<std::ptrdiff_t>(top * width));
  }
  if (onPresent) onPresent(fb);
}

std::string HeadlessDevice::UnpresentedChange(const Framebuffer& fb) const {
  if (!fb.open || fb.width != openedWidth || fb.height != openedHeight) return "";
  const auto [shown, given] = std::mismatch(fb.pixels.begin(), fb.pixels.end(), presented_.begin());
  if (shown == fb.pixels.end()) return "";
  // at counts pixels row by row: with a width of 320, 650 is x 10, y 2.
  const auto at = static_cast<size_t>(shown - fb.pixels.begin());
  const auto x = at % static_cast<size_t>(fb.width);
  const auto y = at / static_cast<size_t>(fb.width);
  return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
         std::to_string(*shown) + " on the screen but " + std::to_string(*given) +
         " was presented";
}

bool HeadlessDevice::NextKey(std::string& keys) {
  if (nextKey >= script.size()) {
    if (breakWhenExhausted) return false;
    throw ScriptExhausted{};
  }
  keys += script[nextKey++];
  ++keysRead;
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
bool HeadlessDevice::WaitConsoleKey(std::string& keys) { return NextKey(keys); }

void HeadlessDevice::Delay(unsigned ms) {
  virtualMs += ms;
  delays.push_back(ms);
}

void HeadlessDevice::ConsoleClear() {
  std::fill(text_.begin(), text_.end(), ' ');
  std::fill(textColours_.begin(), textColours_.end(), static_cast<uint8_t>(colour_));
  column_ = 1;
  row_ = 1;
}

void HeadlessDevice::ConsoleCursor(int column, int row) {
  // A position off the grid is ignored whole and the cursor stays, which keeps the index in
  // PutChar within the grid.
  if (column < 1 || column > kTextColumns || row < 1 || row > kTextRows) return;
  column_ = column;
  row_ = row;
}

void HeadlessDevice::ConsoleColour(int colour) { colour_ = colour & 15; }

void HeadlessDevice::PutChar(char c) {
  if (c == '\n') {
    column_ = 1;
    // Scrolling moves the top row to the end and blanks its text; the colours turn along so that
    // the remaining rows keep theirs.
    if (++row_ > kTextRows) {
      std::rotate(text_.begin(), text_.begin() + kTextColumns, text_.end());
      std::fill(text_.end() - kTextColumns, text_.end(), ' ');
      std::rotate(textColours_.begin(), textColours_.begin() + kTextColumns, textColours_.end());
      row_ = kTextRows;
    }
    return;
  }
  // The wrap waits for the next character: filling the last cell of the bottom row does not
  // scroll, and a '\n' after a full row gives one new line, not two.
  if (column_ > kTextColumns) PutChar('\n');
  const size_t at = static_cast<size_t>(row_ - 1) * kTextColumns + (column_ - 1);
  text_[at] = c;
  textColours_[at] = static_cast<uint8_t>(colour_);
  ++column_;
}

void HeadlessDevice::ConsoleWrite(const std::string& text) {
  console += text;
  for (char c : text) PutChar(c);
}

void HeadlessDevice::ErrorWrite(const std::string& text) { errors += text; }

// column and row count from 1 and have to lie on the grid; (1, 1) is index 0.
char HeadlessDevice::TextAt(int column, int row) const {
  return text_[static_cast<size_t>(row - 1) * kTextColumns + (column - 1)];
}

int HeadlessDevice::TextColourAt(int column, int row) const {
  return textColours_[static_cast<size_t>(row - 1) * kTextColumns + (column - 1)];
}

std::string HeadlessDevice::TextRow(int row) const {
  std::string line(text_.begin() + (row - 1) * kTextColumns, text_.begin() + row * kTextColumns);
  // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line is
  // erased.
  line.erase(line.find_last_not_of(' ') + 1);
  return line;
}
