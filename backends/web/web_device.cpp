#include "backends/web/web_device.h"

#include <emscripten.h>

#include <cerrno>

#include "backends/web/web_keys.h"
#include "base/palette.h"
#include "graphics/console.h"
#include "graphics/key_wait.h"
#include "graphics/storage.h"

// The page's side of the device (page.js beside this file, the global
// pixedPage). Only the three waits are asynchronous, and only they are
// listed as asynchronous imports of the build.
EM_JS(void, web_open_screen, (int width, int height), { pixedPage.openScreen(width, height); });
EM_JS(void, web_close_screen, (), { pixedPage.closeScreen(); });
EM_JS(void, web_set_title, (const char* title), { pixedPage.setTitle(UTF8ToString(title)); });
EM_JS(void, web_present, (const uint32_t* pixels, int width, int top, int bottom),
      { pixedPage.present(HEAPU8, pixels, width, top, bottom); });
EM_JS(void, web_show_console,
      (const char* text, const uint8_t* colours, int columns, int rows, const uint32_t* palette),
      { pixedPage.showConsole(HEAPU8, text, colours, columns, rows, HEAPU32, palette); });
EM_JS(void, web_key_taken, (), { pixedPage.keyTaken(); });
EM_JS(void, web_error_write, (const char* text), { console.error(UTF8ToString(text)); });
EM_JS(void, web_program_ended, (int code, const char* reports),
      { pixedPage.programEnded(code, UTF8ToString(reports)); });
EM_JS(double, web_now, (), { return performance.now(); });
EM_JS(void, web_key_wait,
      (int wait, int item, int column, int row, int colour, int flags, const char* text), {
  const waits = ['start', 'main', 'grid', 'name', 'size', 'error'];
  pixedPage.keyWait({wait: waits[wait], item, column, row, colour, painting: (flags & 1) != 0,
                     load: (flags & 2) != 0, height: (flags & 4) != 0, text: UTF8ToString(text)});
});
EM_ASYNC_JS(void, web_wait_key, (), { await pixedPage.waitKey(); });
EM_ASYNC_JS(void, web_sleep_until, (double deadline), { await pixedPage.sleepUntil(deadline); });
// 0: kept; 1: the storage is full; 2: any other failure.
EM_ASYNC_JS(int, web_keep_file, (const char* path, const char* bytes, int length), {
  return await pixedPage.keepFile(UTF8ToString(path), HEAPU8.slice(bytes, bytes + length));
});

namespace {

WebDevice* theDevice = nullptr;

// Modifier bits of the page's key events (page.js sends the same).
constexpr int kShift = 1, kCtrl = 2, kAlt = 4, kMeta = 8, kAltGraph = 16;

int KeepFileInStorage(const std::string& path, const std::string& bytes) {
  switch (web_keep_file(path.c_str(), bytes.data(), static_cast<int>(bytes.size()))) {
    case 0:
      return 0;
    case 1:
      return ENOSPC;
    default:
      return EIO;
  }
}

// The keys card and the line read out follow the program's waits.
void TellPageTheWait(const KeyWaitNote& note) {
  const int flags = (note.painting ? 1 : 0) | (note.load ? 2 : 0) | (note.height ? 4 : 0);
  web_key_wait(static_cast<int>(note.wait), note.item, note.column, note.row, note.colour, flags,
               note.text.c_str());
}

}  // namespace

// Called by the page for every keydown; true when the page must keep the
// key from the browser.
extern "C" EMSCRIPTEN_KEEPALIVE int pixed_web_key(const char* code, const char* key, int modifiers) {
  return theDevice != nullptr && theDevice->TakeKey(code, key, modifiers) ? 1 : 0;
}

// The page's pointer events (pointer.js), in CSS pixels with the canvas's
// box; 1 when the program is to be woken. Actions are PointerAction's.
extern "C" EMSCRIPTEN_KEEPALIVE int pixed_web_pointer(int action, double x, double y, double left,
                                                      double top, double width, double height) {
  return theDevice != nullptr &&
                 theDevice->TakePointer(static_cast<PointerAction>(action), x, y, {left, top, width, height})
             ? 1
             : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE int pixed_web_wheel(double deltaY, int deltaMode, double x, double y,
                                                    double left, double top, double width, double height) {
  return theDevice != nullptr && theDevice->TakeWheel(deltaY, deltaMode, x, y, {left, top, width, height}) ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE int pixed_web_touch(int kind, int id, double x, double y, double ms,
                                                    double left, double top, double width, double height) {
  return theDevice != nullptr && theDevice->TakeTouch(kind, id, x, y, ms, {left, top, width, height}) ? 1 : 0;
}

bool WebDevice::TakeKey(const char* code, const char* key, int modifiers) {
  WebKeyEvent event;
  event.code = code;
  event.key = key;
  event.shift = (modifiers & kShift) != 0;
  event.ctrl = (modifiers & kCtrl) != 0;
  event.alt = (modifiers & kAlt) != 0;
  event.meta = (modifiers & kMeta) != 0;
  event.altGraph = (modifiers & kAltGraph) != 0;
  if (WebKeyLeftToBrowser(event)) return false;
  translated_.clear();
  TranslateWebKey(event, translated_);
  inputs_.AddKeys(translated_);
  return !translated_.empty();
}

void WebDevice::AddPointer(PointerAction action, double x, double y, const Box& box) {
  inputs_.AddPointers({PointerEvent{action, ScreenPixelAt(x, box.left, box.width, width_),
                                    ScreenPixelAt(y, box.top, box.height, height_)}});
}

bool WebDevice::TakePointer(PointerAction action, double x, double y, const Box& box) {
  if (!screenOpen_) return false;
  AddPointer(action, x, y, box);
  return true;
}

bool WebDevice::TakeWheel(double deltaY, int deltaMode, double x, double y, const Box& box) {
  if (!screenOpen_) return false;
  // deltaMode: 0 pixels, 1 lines, 2 pages (a notch each); deltaY is
  // positive towards the user.
  int notches = wheel_.Notches(-deltaY, deltaMode == 0 ? WheelUnit::Pixels : WheelUnit::Lines);
  const bool any = notches != 0;
  for (; notches > 0; --notches) AddPointer(PointerAction::WheelUp, x, y, box);
  for (; notches < 0; ++notches) AddPointer(PointerAction::WheelDown, x, y, box);
  return any;
}

bool WebDevice::TakeTouch(int kind, int id, double x, double y, double ms, const Box& box) {
  if (!screenOpen_) return false;
  touched_.clear();
  switch (kind) {
    case 0: touch_.Down(id, x, y, ms, touched_); break;
    case 1: touch_.Move(id, x, y, ms, touched_); break;
    case 2: touch_.Up(id, x, y, ms, touched_); break;
    case 3: touch_.Cancel(id, touched_); break;
    default: touch_.Tick(ms, touched_); break;
  }
  for (const TouchEvent& event : touched_) AddPointer(event.action, event.x, event.y, box);
  return !touched_.empty();
}

bool WebDevice::OpenScreen(int width, int height, bool palette256, std::string& /*reason*/) {
  width_ = width;
  height_ = height;
  lut_ = MakePixelLut(palette256, PixelOrder::kRgbaBytes);
  pixels_.assign(static_cast<size_t>(width) * height, lut_[0]);
  screenOpen_ = true;
  screenOpened_ = true;
  web_open_screen(width, height);
  return true;
}

void WebDevice::CloseScreen() {
  screenOpen_ = false;
  web_close_screen();
}

void WebDevice::SetTitle(const std::string& title) { web_set_title(title.c_str()); }

void WebDevice::Present(const Framebuffer& fb, const ScreenChange& change) {
  if (!screenOpen_) return;
  ConvertChange(fb, change, lut_, pixels_.data());
  web_present(pixels_.data(), width_, change.top, change.bottom);
}

template <typename Take>
bool WebDevice::NextInput(std::string& keys, Take take) {
  KeyPress press;
  if (!take(press)) {
    pauses_.KeyAwaited();  // a wait for a key ends a run of pauses
    do web_wait_key();
    while (!take(press));
  }
  web_key_taken();
  if (press.breakRequest) return false;
  keys += press.chars;
  return true;
}

bool WebDevice::WaitScreenKey(std::string& keys) {
  return NextInput(keys, [this](KeyPress& press) { return inputs_.TakeKey(press); });
}

bool WebDevice::WaitScreenInput(std::string& keys, std::optional<PointerEvent>& pointer) {
  return NextInput(keys, [this, &pointer](KeyPress& press) { return inputs_.TakeInput(press, pointer); });
}

bool WebDevice::WaitKey(std::string& keys) {
  ShowConsole();
  return WaitScreenKey(keys);
}

void WebDevice::Delay(unsigned ms) {
  const double deadline = pauses_.Deadline(web_now(), ms);
  ShowConsole();
  inputs_.DropPointers();
  web_sleep_until(deadline);
  inputs_.DropPointers();
}

void WebDevice::ShowConsole() {
  if (screenOpened_) return;
  std::string text;
  std::vector<uint8_t> colours;
  text.reserve(TextGrid::kColumns * TextGrid::kRows + 1);
  colours.reserve(TextGrid::kColumns * TextGrid::kRows);
  for (int row = 1; row <= TextGrid::kRows; ++row) {
    for (int column = 1; column <= TextGrid::kColumns; ++column) {
      text.push_back(TextAt(column, row));
      colours.push_back(static_cast<uint8_t>(TextColourAt(column, row)));
    }
  }
  // The text colours are the 16-colour mode's.
  uint32_t palette[16];
  for (int n = 0; n < 16; ++n) {
    const Rgb c = ScreenColour(static_cast<uint8_t>(n), false);
    palette[n] = (uint32_t{c.r} << 16) | (uint32_t{c.g} << 8) | uint32_t{c.b};
  }
  web_show_console(text.c_str(), colours.data(), TextGrid::kColumns, TextGrid::kRows, palette);
}

void WebDevice::Write(const std::string& text) {
  GridConsole::Write(text);
  if (screenOpened_) reports_ += text;
}

void WebDevice::ErrorWrite(const std::string& text) {
  reports_ += text;
  web_error_write(text.c_str());
}

int RunInBrowser(int argc, char** argv, ProgramEntryFunction entry) {
  static WebDevice device;
  theDevice = &device;
  SetDevice(&device);
  SetFileKeeper(KeepFileInStorage);
  SetKeyWaitListener(TellPageTheWait);
  const int exitCode = RunProgram(argc, argv, entry);
  device.ShowConsole();
  web_program_ended(exitCode, device.Reports().c_str());
  return exitCode;
}
