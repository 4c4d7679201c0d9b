// The shared key map, through both backends that use it: each row is one
// key as the window's SDL events and as the browser's KeyboardEvent, and
// both must deliver the same presses to ReadKeyChar.
#include <gtest/gtest.h>

#include <cstring>

#include "backends/web/web_keys.h"
#include "backends/window/sdl_keys.h"
#include "graphics/keys.h"
#include "tests/window/key_presses.h"

namespace {

// Modifier and lock state that a row hands to both event builders; a default value is an
// unmodified key. The rows name the fields with designated initializers, which C++ accepts only in
// declaration order, so moving ctrl ahead of shift would stop {.shift = true, .ctrl = true} from
// compiling.
struct Mods {
  bool shift = false, ctrl = false, alt = false, altGr = false, numLock = false, caps = false;
};

// Builds the events of one press in the order they are translated: the key-down, then a text input
// when text is given. Ctrl and Alt chords still pass their letter as text, so the table also
// checks that it adds no second press. Null is for keys that bring no text input, such as the
// arrows.
std::vector<SDL_Event> Sdl(SDL_Scancode code, SDL_Keycode sym, const char* text, Mods m = {}) {
  SDL_Event down{};
  down.type = SDL_KEYDOWN;
  down.key.state = SDL_PRESSED;
  down.key.keysym.scancode = code;
  down.key.keysym.sym = sym;
  Uint16 mod = KMOD_NONE;
  if (m.shift) mod |= KMOD_LSHIFT;
  if (m.ctrl) mod |= KMOD_LCTRL;
  if (m.alt) mod |= KMOD_LALT;
  // AltGr has a bit of its own, so the AltGr row sets neither Ctrl nor Alt on this side, while its
  // browser event sets all three flags.
  if (m.altGr) mod |= KMOD_MODE;
  if (m.numLock) mod |= KMOD_NUM;
  if (m.caps) mod |= KMOD_CAPS;
  down.key.keysym.mod = mod;
  std::vector<SDL_Event> events{down};
  if (text != nullptr) {
    SDL_Event input{};
    input.type = SDL_TEXTINPUT;
    std::strncpy(input.text.text, text, sizeof input.text.text - 1);
    events.push_back(input);
  }
  return events;
}

// Builds the browser's side of a row: code names the physical key and key what it produced, so the
// same Numpad8 comes with "8" or "ArrowUp". numLock and caps are not passed on; the row has to
// write their effect into key, as the caps lock row does with "Q".
WebKeyEvent Web(const char* code, const char* key, Mods m = {}) {
  WebKeyEvent e;
  e.code = code;
  e.key = key;
  e.shift = m.shift;
  e.ctrl = m.ctrl;
  e.alt = m.alt;
  e.altGraph = m.altGr;
  return e;
}

KeyPress Ch(char c) { return KeyPress{std::string(1, c), false}; }
KeyPress Ex(char scanCode) { return KeyPress{Extended(scanCode), false}; }
// A break request carries no characters and shows as "[break]", which keeps it apart from no press
// at all, shown as an empty string.
const KeyPress kBreak{"", true};

// The two inputs must describe the same press, since one expectation serves both. An empty
// expected list is a claim too: the key delivers nothing.
struct Row {
  const char* name;
  std::vector<SDL_Event> sdl;
  WebKeyEvent web;
  std::vector<KeyPress> expected;
};

std::vector<Row> Rows() {
  const Mods shift{.shift = true};
  const Mods ctrl{.ctrl = true};
  const Mods alt{.alt = true};
  const Mods num{.numLock = true};
  std::vector<Row> rows = {
      {"letter", Sdl(SDL_SCANCODE_A, SDLK_a, "a"), Web("KeyA", "a"), {Ch('a')}},
      {"capital H", Sdl(SDL_SCANCODE_H, SDLK_h, "H", shift), Web("KeyH", "H", shift), {Ch('H')}},
      {"plus", Sdl(SDL_SCANCODE_EQUALS, SDLK_EQUALS, "+", shift), Web("Equal", "+", shift),
       {Ch('+')}},
      {"minus", Sdl(SDL_SCANCODE_MINUS, SDLK_MINUS, "-"), Web("Minus", "-"), {Ch('-')}},
      {"space", Sdl(SDL_SCANCODE_SPACE, SDLK_SPACE, " "), Web("Space", " "), {Ch(' ')}},
      {"digit", Sdl(SDL_SCANCODE_7, SDLK_7, "7"), Web("Digit7", "7"), {Ch('7')}},
      {"caps lock", Sdl(SDL_SCANCODE_Q, SDLK_q, "Q", {.caps = true}), Web("KeyQ", "Q"), {Ch('Q')}},
      {"AltGr character", Sdl(SDL_SCANCODE_Q, SDLK_q, "@", {.altGr = true}),
       Web("KeyQ", "@", {.ctrl = true, .alt = true, .altGr = true}), {Ch('@')}},
      {"non-ASCII character", Sdl(SDL_SCANCODE_E, SDLK_e, "\xc3\xa9"), Web("KeyE", "\xc3\xa9"), {}},
      {"shift alone", Sdl(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, nullptr, shift),
       Web("ShiftLeft", "Shift", shift), {}},
      {"Enter", Sdl(SDL_SCANCODE_RETURN, SDLK_RETURN, nullptr), Web("Enter", "Enter"), {Ch(13)}},
      {"keypad Enter", Sdl(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER, nullptr),
       Web("NumpadEnter", "Enter"), {Ch(13)}},
      {"Esc", Sdl(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, nullptr), Web("Escape", "Escape"), {Ch(27)}},
      {"Backspace", Sdl(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, nullptr),
       Web("Backspace", "Backspace"), {Ch(8)}},
      {"Tab", Sdl(SDL_SCANCODE_TAB, SDLK_TAB, "\t"), Web("Tab", "Tab"), {Ch(9)}},
      {"Ctrl+A", Sdl(SDL_SCANCODE_A, SDLK_a, "a", ctrl), Web("KeyA", "a", ctrl), {Ch(1)}},
      {"Ctrl+Z", Sdl(SDL_SCANCODE_Z, SDLK_z, "z", ctrl), Web("KeyZ", "z", ctrl), {Ch(26)}},
      // Redo is a key of its own; Shift changes no other Ctrl chord.
      {"Ctrl+Shift+Z", Sdl(SDL_SCANCODE_Z, SDLK_z, "Z", {.shift = true, .ctrl = true}),
       Web("KeyZ", "Z", {.shift = true, .ctrl = true}), {Ex(scan::CtrlShiftZ)}},
      {"Ctrl+Shift+Y", Sdl(SDL_SCANCODE_Y, SDLK_y, "Y", {.shift = true, .ctrl = true}),
       Web("KeyY", "Y", {.shift = true, .ctrl = true}), {Ch(25)}},
      {"Ctrl+digit", Sdl(SDL_SCANCODE_2, SDLK_2, "2", ctrl), Web("Digit2", "2", ctrl), {}},
      {"Ctrl+C", Sdl(SDL_SCANCODE_C, SDLK_c, "c", ctrl), Web("KeyC", "c", ctrl), {kBreak}},
      {"Ctrl+Break", Sdl(SDL_SCANCODE_PAUSE, SDLK_PAUSE, nullptr, ctrl), Web("Pause", "Pause", ctrl),
       {kBreak}},
      {"Pause alone", Sdl(SDL_SCANCODE_PAUSE, SDLK_PAUSE, nullptr), Web("Pause", "Pause"), {}},
      {"F1", Sdl(SDL_SCANCODE_F1, SDLK_F1, nullptr), Web("F1", "F1"), {Ex(59)}},
      {"F3", Sdl(SDL_SCANCODE_F3, SDLK_F3, nullptr), Web("F3", "F3"), {Ex(61)}},
      {"F4", Sdl(SDL_SCANCODE_F4, SDLK_F4, nullptr), Web("F4", "F4"), {Ex(62)}},
      {"F10", Sdl(SDL_SCANCODE_F10, SDLK_F10, nullptr), Web("F10", "F10"), {Ex(68)}},
      {"F11", Sdl(SDL_SCANCODE_F11, SDLK_F11, nullptr), Web("F11", "F11"), {Ex(char(133))}},
      {"F12", Sdl(SDL_SCANCODE_F12, SDLK_F12, nullptr), Web("F12", "F12"), {Ex(char(134))}},
      {"Up", Sdl(SDL_SCANCODE_UP, SDLK_UP, nullptr), Web("ArrowUp", "ArrowUp"), {Ex(72)}},
      {"Down", Sdl(SDL_SCANCODE_DOWN, SDLK_DOWN, nullptr), Web("ArrowDown", "ArrowDown"), {Ex(80)}},
      {"Left", Sdl(SDL_SCANCODE_LEFT, SDLK_LEFT, nullptr), Web("ArrowLeft", "ArrowLeft"), {Ex(75)}},
      {"Right", Sdl(SDL_SCANCODE_RIGHT, SDLK_RIGHT, nullptr), Web("ArrowRight", "ArrowRight"),
       {Ex(77)}},
      {"shifted Up", Sdl(SDL_SCANCODE_UP, SDLK_UP, nullptr, shift), Web("ArrowUp", "ArrowUp", shift),
       {Ex(72)}},
      {"Home", Sdl(SDL_SCANCODE_HOME, SDLK_HOME, nullptr), Web("Home", "Home"), {Ex(71)}},
      {"End", Sdl(SDL_SCANCODE_END, SDLK_END, nullptr), Web("End", "End"), {Ex(79)}},
      {"PgUp", Sdl(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP, nullptr), Web("PageUp", "PageUp"), {Ex(73)}},
      {"PgDn", Sdl(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN, nullptr), Web("PageDown", "PageDown"),
       {Ex(81)}},
      {"Insert", Sdl(SDL_SCANCODE_INSERT, SDLK_INSERT, nullptr), Web("Insert", "Insert"), {Ex(82)}},
      {"Delete", Sdl(SDL_SCANCODE_DELETE, SDLK_DELETE, nullptr), Web("Delete", "Delete"), {Ex(83)}},
      {"Alt+B", Sdl(SDL_SCANCODE_B, SDLK_b, "b", alt), Web("KeyB", "b", alt), {Ex(48)}},
      {"Alt+1", Sdl(SDL_SCANCODE_1, SDLK_1, "1", alt), Web("Digit1", "1", alt), {Ex(120)}},
      {"Alt+equals", Sdl(SDL_SCANCODE_EQUALS, SDLK_EQUALS, "=", alt), Web("Equal", "=", alt), {}},
      {"keypad plus", Sdl(SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, "+"), Web("NumpadAdd", "+"), {Ch('+')}},
      {"keypad minus", Sdl(SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, "-"), Web("NumpadSubtract", "-"),
       {Ch('-')}},
      {"keypad 8, Num Lock on", Sdl(SDL_SCANCODE_KP_8, SDLK_KP_8, "8", num), Web("Numpad8", "8"),
       {Ch('8')}},
      {"keypad point, Num Lock on", Sdl(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, ".", num),
       Web("NumpadDecimal", "."), {Ch('.')}},
      {"keypad 8, Num Lock off", Sdl(SDL_SCANCODE_KP_8, SDLK_KP_8, nullptr), Web("Numpad8", "ArrowUp"),
       {Ex(72)}},
      {"keypad 3, Num Lock off", Sdl(SDL_SCANCODE_KP_3, SDLK_KP_3, nullptr),
       Web("Numpad3", "PageDown"), {Ex(81)}},
      {"keypad 5, Num Lock off", Sdl(SDL_SCANCODE_KP_5, SDLK_KP_5, nullptr), Web("Numpad5", "Clear"),
       {}},
  };
  // Every Ctrl+letter is its place in the alphabet, every Alt+letter its key's scan code.
  const char kLetterScan[] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                              49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  static std::vector<std::string> names;
  names.reserve(52);
  // SDL's letter scancodes and key symbols each run through the alphabet without gaps, so one
  // offset gives both. For i = 1 the row is SDL_SCANCODE_B, SDLK_b, "b" and "KeyB", with Ctrl
  // giving 2 and Alt giving kLetterScan[1], 48.
  for (int i = 0; i < 26; ++i) {
    const auto code = static_cast<SDL_Scancode>(SDL_SCANCODE_A + i);
    const SDL_Keycode sym = SDLK_a + i;
    const std::string letter(1, static_cast<char>('a' + i));
    const std::string domCode = "Key" + std::string(1, static_cast<char>('A' + i));
    // Ctrl+C is left out of the pattern: by position it would be character 3, but it is a break
    // and has its own row. Its Alt row is still generated, with scan code 46.
    if (i != 'c' - 'a') {
      rows.push_back({"Ctrl+letter", Sdl(code, sym, letter.c_str(), ctrl),
                      Web(domCode.c_str(), letter.c_str(), ctrl), {Ch(static_cast<char>(i + 1))}});
    }
    rows.push_back({"Alt+letter", Sdl(code, sym, letter.c_str(), alt),
                    Web(domCode.c_str(), letter.c_str(), alt), {Ex(kLetterScan[i])}});
  }
  return rows;
}

// Feeds a row's events through one SdlKeyState, so what a key-down leaves in it is there when the
// text input follows. The state is new for each call, which keeps one row's keys from affecting
// the next.
std::vector<KeyPress> ThroughSdl(const std::vector<SDL_Event>& events) {
  SdlKeyState state;
  std::vector<KeyPress> presses;
  for (const SDL_Event& e : events) TranslateSdlEvent(state, e, presses);
  return presses;
}

// No state or event list is needed here: a single browser event holds both the key and its text.
// An ignored key leaves the list empty.
std::vector<KeyPress> ThroughWeb(const WebKeyEvent& event) {
  std::vector<KeyPress> presses;
  TranslateWebKey(event, presses);
  return presses;
}

// Comparing Show strings covers order and grouping as well as codes: presses a and b read "[97
// ][98 ]", one press holding both would read "[97 98 ]". Both sides face the same expected value,
// so passing both means they agree. EXPECT lets the remaining rows run after a failure.
TEST(KeyTable, WindowAndBrowserDeliverTheSame) {
  for (const Row& row : Rows()) {
    EXPECT_EQ(Show(ThroughSdl(row.sdl)), Show(row.expected)) << "window: " << row.name;
    EXPECT_EQ(Show(ThroughWeb(row.web)), Show(row.expected)) << "browser: " << row.name;
  }
}

// What only the browser has: dead keys and other named keys, the system
// key, systems whose Alt changes the character, and the keys the page
// leaves to the browser.
TEST(KeyTable, BrowserOnlyRules) {
  // Dead is what a browser reports for an accent key awaiting its letter; neither this name nor
  // CapsLock may leak out as typed text.
  EXPECT_EQ(Show(ThroughWeb(Web("BracketLeft", "Dead"))), "");
  EXPECT_EQ(Show(ThroughWeb(Web("CapsLock", "CapsLock"))), "");
  // The bytes are UTF-8 for the integral sign, which Alt+B types on a Mac. The code KeyB has to
  // decide, giving the same 48 as the table's Alt+B.
  EXPECT_EQ(Show(ThroughWeb(Web("KeyB", "\xe2\x88\xab", {.alt = true}))), Show({Ex(48)}));
  EXPECT_EQ(Show(ThroughWeb(Web("Pause", "Cancel", {.ctrl = true}))), Show({kBreak}));
  WebKeyEvent metaV = Web("KeyV", "v");
  metaV.meta = true;
  EXPECT_EQ(Show(ThroughWeb(metaV)), "");
  EXPECT_TRUE(WebKeyLeftToBrowser(metaV));
  // A Mac's Cmd+Z and Cmd+Shift+Z undo and redo.
  WebKeyEvent metaZ = Web("KeyZ", "z");
  metaZ.meta = true;
  // 26 is what Ctrl+Z gives, so a reader of the keys needs no separate case for the system key.
  EXPECT_EQ(Show(ThroughWeb(metaZ)), Show({Ch(26)}));
  EXPECT_FALSE(WebKeyLeftToBrowser(metaZ));
  WebKeyEvent metaShiftZ = Web("KeyZ", "Z", {.shift = true});
  metaShiftZ.meta = true;
  EXPECT_EQ(Show(ThroughWeb(metaShiftZ)), Show({Ex(scan::CtrlShiftZ)}));
  EXPECT_FALSE(WebKeyLeftToBrowser(metaShiftZ));
  // and Cmd+S saves again, as Ctrl+S does; Cmd+Shift+S stays the browser's.
  WebKeyEvent metaS = Web("KeyS", "s");
  metaS.meta = true;
  EXPECT_EQ(Show(ThroughWeb(metaS)), Show({Ch(19)}));
  EXPECT_FALSE(WebKeyLeftToBrowser(metaS));
  WebKeyEvent metaShiftS = Web("KeyS", "S", {.shift = true});
  metaShiftS.meta = true;
  // Shift alone turns a chord the page takes into one it leaves, so the rule for S has to look at
  // it.
  EXPECT_TRUE(WebKeyLeftToBrowser(metaShiftS));

  EXPECT_TRUE(WebKeyLeftToBrowser(Web("F5", "F5")));
  EXPECT_TRUE(WebKeyLeftToBrowser(Web("KeyR", "r", {.ctrl = true})));
  EXPECT_TRUE(WebKeyLeftToBrowser(Web("KeyR", "R", {.shift = true, .ctrl = true})));
  // F11 and F12 are in this list although the table expects presses for them: having a translation
  // does not make a key the page's own.
  for (const WebKeyEvent& left :
       {Web("F11", "F11"), Web("F12", "F12"), Web("KeyL", "l", {.ctrl = true}),
        Web("KeyT", "t", {.ctrl = true}), Web("KeyW", "w", {.ctrl = true}),
        Web("KeyN", "N", {.shift = true, .ctrl = true}), Web("KeyF", "f", {.ctrl = true}),
        Web("KeyP", "p", {.ctrl = true}), Web("Tab", "Tab", {.ctrl = true}),
        Web("Tab", "Tab", {.shift = true, .ctrl = true})}) {
    EXPECT_TRUE(WebKeyLeftToBrowser(left)) << left.code;
  }
  // Near misses of the keys left to the browser: plain R, L and Tab, and Shift+Tab, are taken
  // though adding Ctrl to them changes the answer. Ctrl+Alt+L is taken while Ctrl+L is not, so Alt
  // counts as well.
  for (const WebKeyEvent& taken :
       {Web("F1", "F1"), Web("F3", "F3"), Web("F4", "F4"), Web("Backspace", "Backspace"),
        Web("ArrowUp", "ArrowUp"), Web("Space", " "), Web("Tab", "Tab"), Web("KeyR", "r"),
        Web("KeyS", "s", {.ctrl = true}), Web("PageDown", "PageDown"), Web("F10", "F10"),
        Web("KeyL", "l"), Web("KeyL", "l", {.ctrl = true, .alt = true}),
        Web("Tab", "Tab", {.shift = true}), Web("Digit1", "1", {.ctrl = true})}) {
    EXPECT_FALSE(WebKeyLeftToBrowser(taken)) << taken.code;
  }
}

}  // namespace
