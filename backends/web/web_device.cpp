#include "backends/web/web_device.h"

#include <emscripten.h>

#include <cerrno>
#include <optional>
#include <string>

#include "backends/web/web_keys.h"
#include "base/colour_names.h"
#include "base/palette.h"
#include "graphics/colour_choice.h"
#include "graphics/console.h"
#include "graphics/key_wait.h"
#include "graphics/page_shared.h"
#include "graphics/storage.h"

// The page's side of the device (app/web/bridge.js), which the page hands
// to its instance of the program as Module.page. Only the three waits are
// asynchronous, and only they are listed as asynchronous imports of the
// build.
EM_JS(void, web_open_screen, (int width, int height), { Module.page.openScreen(width, height); });
EM_JS(void, web_close_screen, (), { Module.page.closeScreen(); });
EM_JS(void, web_set_title, (const char* title), { Module.page.setTitle(UTF8ToString(title)); });
EM_JS(void, web_present, (const uint32_t* pixels, int width, int top, int bottom),
      { Module.page.present(HEAPU8, pixels, width, top, bottom); });
EM_JS(void, web_show_console,
      (const char* text, const uint8_t* colours, int columns, int rows, const uint32_t* palette),
      { Module.page.showConsole(HEAPU8, text, colours, columns, rows, HEAPU32, palette); });
EM_JS(void, web_key_taken, (), { Module.page.keyTaken(); });
EM_JS(void, web_error_write, (const char* text), { console.error(UTF8ToString(text)); });
EM_JS(void, web_program_ended, (int code, const char* reports),
      { Module.page.programEnded(code, UTF8ToString(reports)); });
EM_JS(double, web_now, (), { return performance.now(); });
EM_JS(void, web_key_wait,
      (int wait, int item, int column, int row, int colour, int flags, const char* text, int step,
       const char* picture, int width, int height, int colours, const char* status),
      {
        Module.page.keyWait(wait, item, column, row, colour, flags, UTF8ToString(text), step,
                            UTF8ToString(picture), width, height, colours, UTF8ToString(status));
      });
EM_ASYNC_JS(void, web_wait_key, (), { await Module.page.waitKey(); });
EM_ASYNC_JS(void, web_sleep_until, (double deadline), { await Module.page.sleepUntil(deadline); });
// A KeepResult.
EM_ASYNC_JS(int, web_keep_file, (const char* path, const char* bytes, int length), {
  return await Module.page.keepFile(UTF8ToString(path), HEAPU8.slice(bytes, bytes + length));
});

namespace {

WebDevice* theDevice = nullptr;

// A number the page sent that is none of its kind's: said on the console
// and taken as nothing, so that a page out of step with the program shows
// where.
void RefuseFromPage(const char* what, int number) {
  const std::string text = "pixed: the page sent " + std::to_string(number) + ", which is no " + what + "\n";
  web_error_write(text.c_str());
}

int KeepFileInStorage(const std::string& path, const std::string& bytes) {
  const int answer = web_keep_file(path.c_str(), bytes.data(), static_cast<int>(bytes.size()));
  const std::optional<KeepResult> result = FromPageNumber(answer, KeepResult::Failed);
  if (!result) {
    RefuseFromPage("answer of the storage", answer);
    return EIO;
  }
  switch (*result) {
    case KeepResult::Kept: return 0;
    case KeepResult::Full: return ENOSPC;
    case KeepResult::Failed: return EIO;
  }
  return EIO;
}

// The keys card, the status card, the palette and the line read out
// follow the program's waits.
void TellPageTheWait(const KeyWaitNote& note) {
  const int flags = (note.painting ? kWaitPainting : 0) | (note.load ? kWaitLoad : 0) |
                    (note.height ? kWaitHeight : 0) | (note.unsaved ? kWaitUnsaved : 0);
  web_key_wait(static_cast<int>(note.wait), note.item, note.column, note.row, note.colour, flags,
               note.text.c_str(), note.step, note.picture.c_str(), note.screenWidth, note.screenHeight,
               note.colours, note.status.c_str());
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
  const std::optional<PointerAction> taken = FromPageNumber(action, PointerAction::WheelDown);
  if (!taken) {
    RefuseFromPage("pointer action", action);
    return 0;
  }
  return theDevice != nullptr && theDevice->TakePointer(*taken, x, y, {left, top, width, height}) ? 1 : 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE int pixed_web_wheel(double deltaY, int deltaMode, double x, double y,
                                                    double left, double top, double width, double height) {
  return theDevice != nullptr && theDevice->TakeWheel(deltaY, deltaMode, x, y, {left, top, width, height}) ? 1 : 0;
}

// Kinds are TouchKind's.
extern "C" EMSCRIPTEN_KEEPALIVE int pixed_web_touch(int kind, int id, double x, double y, double ms,
                                                    double left, double top, double width, double height) {
  const std::optional<TouchKind> taken = FromPageNumber(kind, TouchKind::HoldTimer);
  if (!taken) {
    RefuseFromPage("kind of touch event", kind);
    return 0;
  }
  return theDevice != nullptr && theDevice->TakeTouch(*taken, id, x, y, ms, {left, top, width, height}) ? 1 : 0;
}

// A click on colour n of the page's palette; 1 when the program is to be
// woken.
extern "C" EMSCRIPTEN_KEEPALIVE int pixed_web_choose_colour(int colour) {
  return theDevice != nullptr && theDevice->ChooseColour(colour) ? 1 : 0;
}

// The name of colour number n (base/colour_names.h), for the page's
// status card and palette; valid until the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* pixed_colour_name(int colour) {
  static std::string name;
  name = ColourName(colour);
  return name.c_str();
}

// Colour number n of the 16-colour palette (palette256 0) or of the 256,
// as 0xRRGGBB, for the page's swatches.
extern "C" EMSCRIPTEN_KEEPALIVE int pixed_colour_rgb(int colour, int palette256) {
  const Rgb c = ScreenColour(static_cast<uint8_t>(colour), palette256 != 0);
  return (int{c.r} << 16) | (int{c.g} << 8) | int{c.b};
}

bool WebDevice::ChooseColour(int colour) {
  if (!waiting_ || !inputs_.Empty()) return false;
  const std::string keys = ColourChoiceKeys(colour);
  if (keys.empty()) return false;
  inputs_.AddKeys({KeyPress{keys}});
  return true;
}

// Another tab of the page replaced or deleted the stored picture name;
// the program's folder already holds what the storage holds.
extern "C" EMSCRIPTEN_KEEPALIVE void pixed_web_stored_file_changed(const char* name) { StoredFileChanged(name); }

bool WebDevice::TakeKey(const char* code, const char* key, int modifiers) {
  WebKeyEvent event;
  event.code = code;
  event.key = key;
  event.shift = (modifiers & kModifierShift) != 0;
  event.ctrl = (modifiers & kModifierCtrl) != 0;
  event.alt = (modifiers & kModifierAlt) != 0;
  event.meta = (modifiers & kModifierMeta) != 0;
  event.altGraph = (modifiers & kModifierAltGraph) != 0;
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

bool WebDevice::TakeTouch(TouchKind kind, int id, double x, double y, double ms, const Box& box) {
  if (!screenOpen_) return false;
  touched_.clear();
  switch (kind) {
    case TouchKind::Down: touch_.Down(id, x, y, ms, touched_); break;
    case TouchKind::Move: touch_.Move(id, x, y, ms, touched_); break;
    case TouchKind::Up: touch_.Up(id, x, y, ms, touched_); break;
    case TouchKind::Cancel: touch_.Cancel(id, touched_); break;
    case TouchKind::HoldTimer: touch_.Tick(ms, touched_); break;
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
    waiting_ = true;
    do web_wait_key();
    while (!take(press));
    waiting_ = false;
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
