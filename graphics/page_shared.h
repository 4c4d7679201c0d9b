// The numbers the program and the browser page's JavaScript share: what a
// pointer does, a finger's events, the hold and the grid the page times and
// measures, the key waits the page explains, the modifier bits of its key
// events, the answers of its storage and the functions it calls. The page's
// side (the ES module shared.js) is made from this file by
// cmake/page_shared.cmake, in the native build and in the page's, so
// that each number is written here once.
//
// That script reads the file as it is written: an `enum` or `enum class`
// with one enumerator a line (numbered from 0 unless given `= N`),
// `constexpr int kName = N;` and `constexpr const char* kName[] = {...};`
// of plain strings. Anything else here is C++ alone.
#pragma once

#include <cstdint>
#include <optional>

// What a pointer event does, whatever device it came from.
enum class PointerAction : uint8_t {
  LeftPress,    // the left button went down, or a tap
  LeftDrag,     // the pointer moved with the left button held
  LeftRelease,  // the left button came up
  RightPress,   // the right button went down, or a touch held still
  WheelUp,      // one notch of the wheel away from the user
  WheelDown,    // one notch towards the user
};

// The events of one finger on the page's screen, as the page hands them on.
enum class TouchKind : uint8_t {
  Down,
  Move,
  Up,
  Cancel,     // the browser took the touch over
  HoldTimer,  // the page's timer, kTouchHoldMs after a touch went down
};

// A touch held this long without moving is a right press.
constexpr int kTouchHoldMs = 500;

// The grid's 30 x 30 cells of 10 pixels, from the screen's top-left corner,
// where the page shows a crosshair over the screen.
constexpr int kGridPixels = 300;

// Which key wait the program is in (graphics/key_wait.h).
enum class KeyWait : uint8_t {
  StartMenu,
  MainMenu,
  GridEditor,
  NamePrompt,
  SizePrompt,
  FileError,
};

// The yes-or-no parts of a key wait's note, as one number to the page.
enum KeyWaitFlag : int {
  kWaitPainting = 1,  // continuous painting is on
  kWaitLoad = 2,      // the name prompt is Load's
  kWaitHeight = 4,    // the size prompt asks for the height
  kWaitUnsaved = 8,   // the picture differs from its file
};

// The modifier keys held in a key event from the page.
enum KeyModifier : int {
  kModifierShift = 1,
  kModifierCtrl = 2,
  kModifierAlt = 4,
  kModifierMeta = 8,
  kModifierAltGraph = 16,
};

// What the page's storage says to a save.
enum class KeepResult : uint8_t {
  Kept,
  Full,    // the storage is full
  Failed,  // any other refusal
};

// The program's functions the page calls (the build exports them, with
// main): the page's events, the memory for its strings and bytes, a palette
// click, the colours' names and RGB values and the PNG conversions.
constexpr const char* kPageCalls[] = {
    "malloc",
    "free",
    "pixed_web_key",
    "pixed_web_pointer",
    "pixed_web_wheel",
    "pixed_web_touch",
    "pixed_web_choose_colour",
    "pixed_colour_name",
    "pixed_colour_rgb",
    "pixed_web_stored_file_changed",
    "pixed_png_export",
    "pixed_png_size_check",
    "pixed_png_import",
    "pixed_png_import_indexed",
    "pixed_png_data",
    "pixed_png_length",
    "pixed_png_width",
    "pixed_png_height",
    "pixed_png_message",
};

// The enumerator that a number from the page stands for, or none when it is
// none of them (from 0 up to last, as each enum above is numbered).
template <typename Enum>
constexpr std::optional<Enum> FromPageNumber(int number, Enum last) {
  if (number < 0 || number > static_cast<int>(last)) return std::nullopt;
  return static_cast<Enum>(number);
}
