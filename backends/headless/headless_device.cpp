/*
 * Plays a script of keys, pointer events and page choices to the program in place of a user, and
 * records what the program shows, writes and says. ParseKeyScript turns text into entries, and the
 * waits consume them in order, with nextKey marking the one to take next. Present copies changed
 * spans into presented_, and a screen wait compares that copy with the framebuffer before it takes
 * a key, so a pixel drawn but not presented stops the run. OpenScreen has to come before Present,
 * since it sizes the copy. Time is virtual: Delay adds to a counter.
 */
#include "backends/headless/headless_device.h"

#include <algorithm>
#include <cstdio>

#include "graphics/colour_choice.h"
#include "graphics/picture_choice.h"
#include "graphics/keys.h"
#include "kit/status_title.h"

namespace {

struct PointerName {
  const char* name;
  PointerAction action;
};

constexpr PointerName kPointerNames[] = {
    {"press", PointerAction::LeftPress},   {"drag", PointerAction::LeftDrag},
    {"release", PointerAction::LeftRelease}, {"right", PointerAction::RightPress},
    {"wheelup", PointerAction::WheelUp},   {"wheeldown", PointerAction::WheelDown},
};

// "press 45,25" and the like, with " paused" after it for one that comes
// in a pause.
std::optional<ScriptEntry> PointerNamed(std::string text) {
  const std::string paused = " paused";
  // The size test comes first because the subtraction is unsigned and would wrap for a text
  // shorter than the suffix.
  const bool inPause = text.size() > paused.size() &&
                       text.compare(text.size() - paused.size(), paused.size(), paused) == 0;
  if (inPause) text.resize(text.size() - paused.size());
  for (const PointerName& named : kPointerNames) {
    const std::string name = named.name;
    if (text.compare(0, name.size() + 1, name + " ") != 0) continue;
    int x = 0, y = 0, used = 0;
    const std::string rest = text.substr(name.size() + 1);
    // %n stores how many characters were read and does not count towards the 2. Comparing it with
    // the length refuses trailing text: "45,25x" reads 5 of 6 characters.
    if (std::sscanf(rest.c_str(), "%d,%d%n", &x, &y, &used) == 2 &&
        static_cast<size_t>(used) == rest.size())
      return ScriptEntry{"", PointerEvent{named.action, x, y}, inPause};
  }
  return std::nullopt;
}

// "tool line": a lowercase word after "tool ".
std::optional<ScriptEntry> ToolNamed(const std::string& text) {
  const std::string prefix = "tool ";
  // An empty name is refused here: all_of below would accept it, and an empty tool marks an entry
  // that is no tool choice.
  if (text.compare(0, prefix.size(), prefix) != 0 || text.size() == prefix.size()) return std::nullopt;
  const std::string name = text.substr(prefix.size());
  if (!std::all_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; })) return std::nullopt;
  ScriptEntry entry;
  entry.tool = name;
  return entry;
}

// "colour N", N from 0 to 255.
std::optional<ScriptEntry> ColourNamed(const std::string& text) {
  int colour = -1, used = 0;
  if (std::sscanf(text.c_str(), "colour %d%n", &colour, &used) != 1 || static_cast<size_t>(used) != text.size() ||
      colour < 0 || colour > 255)
    return std::nullopt;
  ScriptEntry entry;
  entry.colour = colour;
  return entry;
}

// "open NAME": the stored picture NAME.PIX, NAME any characters but '}'.
std::optional<ScriptEntry> PictureNamed(const std::string& text) {
  const std::string prefix = "open ";
  if (text.compare(0, prefix.size(), prefix) != 0 || text.size() == prefix.size()) return std::nullopt;
  ScriptEntry entry;
  entry.open = text.substr(prefix.size()) + ".PIX";
  return entry;
}

// A choice by sight (a palette's colour, a gallery's picture) and the keys
// it stands for in the wait the program is in: empty where it does nothing.
bool IsChoice(const ScriptEntry& entry) { return entry.colour >= 0 || !entry.open.empty(); }
std::string ChoiceKeys(const ScriptEntry& entry) {
  return entry.colour >= 0 ? ColourChoiceKeys(entry.colour) : PictureChoiceKeys(entry.open);
}

}  // namespace

// Tries each brace form in turn, and the first that knows the text wins. A form refused by all of
// them, such as "{colour 300}", comes out as 12 single characters, braces included.
std::vector<ScriptEntry> ParseKeyScript(const std::string& script) {
  std::vector<ScriptEntry> entries;
  for (size_t i = 0; i < script.size(); ++i) {
    if (script[i] == '{') {
      const size_t close = script.find('}', i + 1);
      if (close != std::string::npos) {
        const std::string inside = script.substr(i + 1, close - i - 1);
        if (auto key = NamedKey(inside)) {
          entries.push_back(ScriptEntry{*key, std::nullopt});
          // The loop's own ++i then steps past the '}'.
          i = close;
          continue;
        }
        if (auto pointer = PointerNamed(inside)) {
          entries.push_back(*pointer);
          i = close;
          continue;
        }
        if (auto tool = ToolNamed(inside)) {
          entries.push_back(*tool);
          i = close;
          continue;
        }
        if (auto colour = ColourNamed(inside)) {
          entries.push_back(*colour);
          i = close;
          continue;
        }
        if (auto picture = PictureNamed(inside)) {
          entries.push_back(*picture);
          i = close;
          continue;
        }
      }
    }
    // Takes one character, not the whole brace group, so a '{' later in the same text still gets
    // its chance to open a form.
    entries.push_back(ScriptEntry{std::string(1, script[i]), std::nullopt});
  }
  return entries;
}

HeadlessDevice::HeadlessDevice() = default;

void HeadlessDevice::AddKeys(const std::string& keys) {
  for (ScriptEntry& entry : ParseKeyScript(keys)) script.push_back(std::move(entry));
}

void HeadlessDevice::AddPointer(const PointerEvent& event) {
  script.push_back(ScriptEntry{"", event});
}

bool HeadlessDevice::OpenScreen(int width, int height, bool palette256, std::string& reason) {
  // A refused opening leaves the recorded size and the presented pixels as they were.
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

// The opened size and presented_ stay, so they can still be read after closing.
void HeadlessDevice::CloseScreen() { screenOpen = false; }

void HeadlessDevice::Present(const Framebuffer& fb, const ScreenChange& change) {
  ++presents;
  const size_t width = static_cast<size_t>(fb.width);
  // Rows and spans include both ends, and left > right marks a row without change. At width 320,
  // row 2 with span 3 to 5 copies 3 pixels from index 643.
  for (int y = change.top; y <= change.bottom; ++y) {
    const Span& span = fb.changed[static_cast<size_t>(y)];
    if (span.left > span.right) continue;
    const size_t first = static_cast<size_t>(y) * width + static_cast<size_t>(span.left);
    const size_t count = static_cast<size_t>(span.right - span.left + 1);
    std::copy_n(fb.pixels.begin() + static_cast<std::ptrdiff_t>(first), count,
                presented_.begin() + static_cast<std::ptrdiff_t>(first));
  }
  if (onPresent) onPresent(fb);
}

std::string HeadlessDevice::UnpresentedChange(const Framebuffer& fb) const {
  // Equal sizes also keep std::mismatch within presented_, which it reads for as long as fb.pixels
  // runs.
  if (!fb.open || fb.width != openedWidth || fb.height != openedHeight) return "";
  const auto [shown, given] = std::mismatch(fb.pixels.begin(), fb.pixels.end(), presented_.begin());
  if (shown == fb.pixels.end()) return "";
  const auto at = static_cast<size_t>(shown - fb.pixels.begin());
  const auto x = at % static_cast<size_t>(fb.width);
  const auto y = at / static_cast<size_t>(fb.width);
  return "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
         std::to_string(*shown) + " on the screen but " + std::to_string(*given) +
         " was presented";
}

void HeadlessDevice::DropPointers(bool pausing) {
  // Stops at the first entry of another kind, so a pointer event behind a key keeps its place.
  while (nextKey < script.size() && script[nextKey].pointer && script[nextKey].inPause == pausing) {
    ++nextKey;
    ++pointersDropped;
  }
}

bool HeadlessDevice::NextKey(std::string& keys, std::optional<PointerEvent>* pointer) {
  // The start value differs from nextKey, so the body runs at least once. It repeats until a round
  // moves nothing, because tool choices and dropped pointer events may alternate in the script.
  for (size_t at = ~size_t{0}; at != nextKey;) {
    at = nextKey;
    TakeTools();
    if (pointer == nullptr) DropPointers(false);
  }
  if (nextKey < script.size() && script[nextKey].inPause)
    throw std::logic_error("pointer event " + std::to_string(nextKey + 1) +
                           " was to come in a pause, but the program waited for input first");
  if (onWait) onWait();
  // A palette click is its keys in this wait, or nothing.
  std::string chosen;
  bool passed = false;
  // chosen is set inside the condition: when the loop stops at a choice that does have keys, they
  // are kept for the append below. They are asked for at the wait, not when parsing, as they
  // depend on where the program is.
  while (nextKey < script.size() && IsChoice(script[nextKey]) && (chosen = ChoiceKeys(script[nextKey])).empty()) {
    ++nextKey;
    ++coloursPassed;
    passed = true;
    if (pointer == nullptr) DropPointers(false);
  }
  // The wait is now for the entry after those passed over.
  if (passed && onWait) onWait();
  if (nextKey >= script.size()) {
    if (breakWhenExhausted) return false;
    throw ScriptExhausted{};
  }
  const ScriptEntry& entry = script[nextKey++];
  if (entry.pointer) {
    *pointer = entry.pointer;
  } else if (IsChoice(entry)) {
    keys += chosen;
  } else {
    keys += entry.keys;
  }
  // Counts pointer events and choices too, but not entries dropped or passed over. onKey runs
  // last, when nextKey and the counts are already up to date.
  ++keysRead;
  if (onKey) onKey();
  return true;
}

void HeadlessDevice::TakeTools() {
  while (nextKey < script.size() && !script[nextKey].tool.empty()) {
    if (!onTool) throw std::logic_error("{tool " + script[nextKey].tool + "} in a script, but no one takes it");
    // nextKey has moved on by the time onTool runs; a tool choice does not count in keysRead.
    onTool(script[nextKey++].tool);
  }
}

// Every wait on the screen checks that the window would show all that was
// drawn.
void HeadlessDevice::CheckPresented() const {
  const std::string change = UnpresentedChange(screen);
  // The awaited key is not counted yet, hence the + 1.
  if (!change.empty()) throw UnpresentedPixel("waiting for key " + std::to_string(keysRead + 1) + ": " + change);
}

bool HeadlessDevice::WaitScreenKey(std::string& keys) {
  CheckPresented();
  return NextKey(keys, nullptr);
}

// A pointer event next in the script is taken; a key goes through the key
// wait, which a test's device may replace.
bool HeadlessDevice::WaitScreenInput(std::string& keys, std::optional<PointerEvent>& pointer) {
  TakeTools();
  // Looks ahead with a copy of nextKey, since NextKey does the real passing over and counts it in
  // coloursPassed.
  size_t next = nextKey;
  while (next < script.size() && IsChoice(script[next]) && ChoiceKeys(script[next]).empty()) ++next;
  if (next >= script.size() || !script[next].pointer) return WaitScreenKey(keys);
  CheckPresented();
  return NextKey(keys, &pointer);
}

// The console's wait: it makes no check of the framebuffer, unlike the screen waits.
bool HeadlessDevice::WaitKey(std::string& keys) { return NextKey(keys, nullptr); }

void HeadlessDevice::Delay(unsigned ms) {
  // Only the run of paused pointer events next in the script goes with this pause; those behind a
  // key wait for a later one.
  DropPointers(true);
  virtualMs += ms;
  delays.push_back(ms);
}

void HeadlessDevice::Write(const std::string& text) {
  // The plain log keeps all text in order, while the grid holds it as laid out on the console.
  console += text;
  GridConsole::Write(text);
}

void HeadlessDevice::ErrorWrite(const std::string& text) { errors += text; }

void HeadlessDevice::ShowStatus(const std::string& text) {
  status = text;
  statuses.push_back(text);
}

std::string HeadlessDevice::WindowTitle() const { return TitleWithStatus(title, status); }

void HeadlessDevice::Say(const Sentence& sentence) {
  // The counts are taken now, so a sentence said before the first key is taken has 0 keys before
  // it.
  said.push_back(SaidSentence{sentence, keysRead, presents, delays.size()});
}

std::vector<std::string> HeadlessDevice::SaidTexts() const {
  std::vector<std::string> texts;
  texts.reserve(said.size());
  for (const SaidSentence& s : said) texts.push_back(s.sentence.text);
  return texts;
}
