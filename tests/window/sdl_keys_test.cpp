// The window's key table: what each SDL event sequence delivers to
// ReadKeyChar, including the text-input, Alt/Ctrl and repeat rules.
#include <gtest/gtest.h>

#include <cstring>

#include "backends/window/sdl_keys.h"
#include "graphics/keys.h"
#include "tests/window/key_presses.h"

namespace {

// Builds one key-down; mod is the modifier mask at the moment of the press, and a non-zero repeat
// marks auto-repeat. It carries no character, which is enough for keys like the arrows and Enter;
// a typed key needs Text after it.
SDL_Event Down(SDL_Scancode code, SDL_Keycode sym, Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.state = SDL_PRESSED;
  e.key.repeat = repeat;
  e.key.keysym.scancode = code;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

// Starts from the matching key-down, then changes both the event type and the key state so that
// the two fields agree on a release.
SDL_Event Up(SDL_Scancode code, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
  SDL_Event e = Down(code, sym, mod);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  return e;
}

SDL_Event Text(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, text, sizeof e.text.text - 1);
  return e;
}

// A key whose character comes from the text input, as SDL sends it.
std::vector<SDL_Event> Typed(SDL_Scancode code, SDL_Keycode sym, const char* text,
                             Uint16 mod = KMOD_NONE, Uint8 repeat = 0) {
  // The order matters: the key-down goes first, so what it leaves in the state can settle whether
  // the text counts. Ctrl+A sent this way must give 1 and no 'a'.
  return {Down(code, sym, mod, repeat), Text(text)};
}

KeyPress Ch(char c) { return KeyPress{std::string(1, c), false}; }
KeyPress Ex(char scanCode) { return KeyPress{Extended(scanCode), false}; }
const KeyPress kBreak{"", true};

// A row may hold several events and several presses, which lets it describe sequences such as Alt
// down, Alt up, then X.
struct KeyRow {
  const char* name;
  std::vector<SDL_Event> events;
  std::vector<KeyPress> expected;
};

// Runs the events in order through a single SdlKeyState, so an earlier key-down or release can
// affect a later text input, as in the rows that hold or release Alt before X. A new state for
// each call keeps the rows independent.
std::vector<KeyPress> Translate(const std::vector<SDL_Event>& events) {
  SdlKeyState state;
  std::vector<KeyPress> presses;
  for (const SDL_Event& e : events) TranslateSdlEvent(state, e, presses);
  return presses;
}

// These are the left-hand keys. SDL gives each side its own bit, so right Ctrl and right Alt are
// tried in rows that pass KMOD_RCTRL and KMOD_RALT directly.
const Uint16 kShift = KMOD_LSHIFT;
const Uint16 kCtrl = KMOD_LCTRL;
const Uint16 kAlt = KMOD_LALT;
const Uint16 kNum = KMOD_NUM;

// Hand-written rows come first, then the generated F-key, Ctrl and Alt rows. Num Lock shows in two
// places, the kNum bit and the text input: keypad 8 with both gives '8', with neither it gives
// scan code 72.
std::vector<KeyRow> KeyTable() {
  std::vector<KeyRow> rows = {
      // Printable characters come from the text input, shift included.
      {"letter", Typed(SDL_SCANCODE_A, SDLK_a, "a"), {Ch('a')}},
      {"capital H is 72", Typed(SDL_SCANCODE_H, SDLK_h, "H", kShift), {Ch(72)}},
      {"plus is shifted equals", Typed(SDL_SCANCODE_EQUALS, SDLK_EQUALS, "+", kShift), {Ch('+')}},
      {"minus", Typed(SDL_SCANCODE_MINUS, SDLK_MINUS, "-"), {Ch('-')}},
      {"space", Typed(SDL_SCANCODE_SPACE, SDLK_SPACE, " "), {Ch(' ')}},
      {"digit", Typed(SDL_SCANCODE_7, SDLK_7, "7"), {Ch('7')}},
      {"caps lock letter", Typed(SDL_SCANCODE_Q, SDLK_q, "Q", KMOD_CAPS), {Ch('Q')}},
      {"AltGr character", Typed(SDL_SCANCODE_Q, SDLK_q, "@", KMOD_MODE), {Ch('@')}},
      {"two characters in one input", {Text("ab")}, {Ch('a'), Ch('b')}},
      {"non-ASCII text is left out", Typed(SDL_SCANCODE_E, SDLK_e, "\xc3\xa9"), {}},
      {"shift alone", {Down(SDL_SCANCODE_LSHIFT, SDLK_LSHIFT, kShift)}, {}},
      {"key releases", {Up(SDL_SCANCODE_A, SDLK_a), Up(SDL_SCANCODE_UP, SDLK_UP)}, {}},
      // Control characters.
      {"Enter", {Down(SDL_SCANCODE_RETURN, SDLK_RETURN)}, {Ch(13)}},
      {"keypad Enter", {Down(SDL_SCANCODE_KP_ENTER, SDLK_KP_ENTER)}, {Ch(13)}},
      {"Esc", {Down(SDL_SCANCODE_ESCAPE, SDLK_ESCAPE)}, {Ch(27)}},
      {"Backspace", {Down(SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE)}, {Ch(8)}},
      {"Tab and its text", Typed(SDL_SCANCODE_TAB, SDLK_TAB, "\t"), {Ch(9)}},
      {"Ctrl+A", Typed(SDL_SCANCODE_A, SDLK_a, "a", kCtrl), {Ch(1)}},
      {"Ctrl+Z", Typed(SDL_SCANCODE_Z, SDLK_z, "z", KMOD_RCTRL), {Ch(26)}},
      {"Ctrl+digit gives nothing", Typed(SDL_SCANCODE_2, SDLK_2, "2", kCtrl), {}},
      // Break requests.
      {"Ctrl+C", Typed(SDL_SCANCODE_C, SDLK_c, "c", kCtrl), {kBreak}},
      {"Ctrl+Break", {Down(SDL_SCANCODE_PAUSE, SDLK_PAUSE, kCtrl)}, {kBreak}},
      {"Pause alone", {Down(SDL_SCANCODE_PAUSE, SDLK_PAUSE)}, {}},
      // Extended keys: 0 and the scan code.
      {"F11", {Down(SDL_SCANCODE_F11, SDLK_F11)}, {Ex(char(133))}},
      {"F12", {Down(SDL_SCANCODE_F12, SDLK_F12)}, {Ex(char(134))}},
      {"Up", {Down(SDL_SCANCODE_UP, SDLK_UP)}, {Ex(72)}},
      {"Down", {Down(SDL_SCANCODE_DOWN, SDLK_DOWN)}, {Ex(80)}},
      {"Left", {Down(SDL_SCANCODE_LEFT, SDLK_LEFT)}, {Ex(75)}},
      {"Right", {Down(SDL_SCANCODE_RIGHT, SDLK_RIGHT)}, {Ex(77)}},
      {"Home", {Down(SDL_SCANCODE_HOME, SDLK_HOME)}, {Ex(71)}},
      {"End", {Down(SDL_SCANCODE_END, SDLK_END)}, {Ex(79)}},
      {"PgUp", {Down(SDL_SCANCODE_PAGEUP, SDLK_PAGEUP)}, {Ex(73)}},
      {"PgDn", {Down(SDL_SCANCODE_PAGEDOWN, SDLK_PAGEDOWN)}, {Ex(81)}},
      {"Insert", {Down(SDL_SCANCODE_INSERT, SDLK_INSERT)}, {Ex(82)}},
      {"Delete", {Down(SDL_SCANCODE_DELETE, SDLK_DELETE)}, {Ex(83)}},
      {"shifted arrow", {Down(SDL_SCANCODE_UP, SDLK_UP, kShift)}, {Ex(72)}},
      // Alt chords: the letter key's scan code; their text input is dropped.
      {"Alt+B", Typed(SDL_SCANCODE_B, SDLK_b, "b", kAlt), {Ex(48)}},
      {"right Alt+Q", Typed(SDL_SCANCODE_Q, SDLK_q, "q", KMOD_RALT), {Ex(16)}},
      {"Alt+1", Typed(SDL_SCANCODE_1, SDLK_1, "1", kAlt), {Ex(120)}},
      {"Alt+equals gives nothing", Typed(SDL_SCANCODE_EQUALS, SDLK_EQUALS, "=", kAlt), {}},
      {"Alt held before the letter",
       {Down(SDL_SCANCODE_LALT, SDLK_LALT, kAlt), Down(SDL_SCANCODE_X, SDLK_x, kAlt), Text("x")},
       {Ex(45)}},
      {"Alt released, then a letter",
       {Down(SDL_SCANCODE_LALT, SDLK_LALT, kAlt), Up(SDL_SCANCODE_LALT, SDLK_LALT),
        Down(SDL_SCANCODE_X, SDLK_x), Text("x")},
       {Ch('x')}},
      // Keypad.
      {"keypad plus", Typed(SDL_SCANCODE_KP_PLUS, SDLK_KP_PLUS, "+"), {Ch('+')}},
      {"keypad minus", Typed(SDL_SCANCODE_KP_MINUS, SDLK_KP_MINUS, "-", kNum), {Ch('-')}},
      {"keypad 1, Num Lock on", Typed(SDL_SCANCODE_KP_1, SDLK_KP_1, "1", kNum), {Ch('1')}},
      {"keypad 5, Num Lock on", Typed(SDL_SCANCODE_KP_5, SDLK_KP_5, "5", kNum), {Ch('5')}},
      {"keypad 0, Num Lock on", Typed(SDL_SCANCODE_KP_0, SDLK_KP_0, "0", kNum), {Ch('0')}},
      {"keypad point, Num Lock on", Typed(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD, ".", kNum),
       {Ch('.')}},
      {"keypad 8, Num Lock off", {Down(SDL_SCANCODE_KP_8, SDLK_KP_8)}, {Ex(72)}},
      {"keypad 2, Num Lock off", {Down(SDL_SCANCODE_KP_2, SDLK_KP_2)}, {Ex(80)}},
      {"keypad 4, Num Lock off", {Down(SDL_SCANCODE_KP_4, SDLK_KP_4)}, {Ex(75)}},
      {"keypad 6, Num Lock off", {Down(SDL_SCANCODE_KP_6, SDLK_KP_6)}, {Ex(77)}},
      {"keypad 7, Num Lock off", {Down(SDL_SCANCODE_KP_7, SDLK_KP_7)}, {Ex(71)}},
      {"keypad 1, Num Lock off", {Down(SDL_SCANCODE_KP_1, SDLK_KP_1)}, {Ex(79)}},
      {"keypad 9, Num Lock off", {Down(SDL_SCANCODE_KP_9, SDLK_KP_9)}, {Ex(73)}},
      {"keypad 3, Num Lock off", {Down(SDL_SCANCODE_KP_3, SDLK_KP_3)}, {Ex(81)}},
      {"keypad 0, Num Lock off", {Down(SDL_SCANCODE_KP_0, SDLK_KP_0)}, {Ex(82)}},
      {"keypad point, Num Lock off", {Down(SDL_SCANCODE_KP_PERIOD, SDLK_KP_PERIOD)}, {Ex(83)}},
      {"keypad 5, Num Lock off", {Down(SDL_SCANCODE_KP_5, SDLK_KP_5)}, {}},
      // Auto-repeat and quick re-presses marked as repeats count as presses.
      {"repeated letter",
       [] {
         auto e = Typed(SDL_SCANCODE_A, SDLK_a, "a");
         // A repeat brings its own text input as well. One first press and two repeats make six
         // events, which must give three presses.
         auto r = Typed(SDL_SCANCODE_A, SDLK_a, "a", KMOD_NONE, 1);
         e.insert(e.end(), r.begin(), r.end());
         e.insert(e.end(), r.begin(), r.end());
         return e;
       }(),
       {Ch('a'), Ch('a'), Ch('a')}},
      {"repeated Up",
       {Down(SDL_SCANCODE_UP, SDLK_UP), Down(SDL_SCANCODE_UP, SDLK_UP, KMOD_NONE, 1)},
       {Ex(72), Ex(72)}},
      {"repeated Alt chord",
       [] {
         auto e = Typed(SDL_SCANCODE_B, SDLK_b, "b", kAlt);
         // The repeat's text has to be dropped as the first one was, or a 'b' would follow the
         // second 48.
         auto r = Typed(SDL_SCANCODE_B, SDLK_b, "b", kAlt, 1);
         e.insert(e.end(), r.begin(), r.end());
         return e;
       }(),
       {Ex(48), Ex(48)}},
  };
  // F1 to F10 are 59 to 68.
  for (int i = 0; i < 10; ++i) {
    // SDL numbers F1 to F10 without gaps in both scancodes and key symbols, so i = 9 is F10 and
    // expects 68. F11 and F12 leave this run of codes with 133 and 134, hence their own rows.
    rows.push_back({"F1..F10",
                    {Down(static_cast<SDL_Scancode>(SDL_SCANCODE_F1 + i), SDLK_F1 + i)},
                    {Ex(static_cast<char>(59 + i))}});
  }
  // Every Ctrl+letter is its position in the alphabet, every Alt+letter its key's scan code.
  const char kLetterScan[] = {30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,
                              49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44};
  for (int i = 0; i < 26; ++i) {
    // Letters are consecutive in both SDL numberings, so one offset serves both. For i = 16 this
    // is Q: Ctrl gives 17 and Alt gives kLetterScan[16], which is 16.
    const auto code = static_cast<SDL_Scancode>(SDL_SCANCODE_A + i);
    const SDL_Keycode sym = SDLK_a + i;
    // The zero ends the string. Text copies the characters into the event, so the rows keep no
    // pointer to this array after the loop moves on.
    const char text[2] = {static_cast<char>('a' + i), 0};
    // Ctrl+C is skipped because it is a break, not character 3, and has its own row. The Alt row
    // is added for C too.
    if (i != 'c' - 'a') rows.push_back({"Ctrl+letter", Typed(code, sym, text, kCtrl), {Ch(static_cast<char>(i + 1))}});
    rows.push_back({"Alt+letter", Typed(code, sym, text, kAlt), {Ex(kLetterScan[i])}});
  }
  return rows;
}

// Show makes press boundaries part of the check: the input "ab" must read "[97 ][98 ]", not "[97
// 98 ]". Generated rows share a name, so the codes in the message tell them apart.
TEST(SdlKeys, EveryRowOfTheKeyTable) {
  for (const KeyRow& row : KeyTable()) {
    EXPECT_EQ(Show(Translate(row.events)), Show(row.expected)) << row.name;
  }
}

TEST(SdlKeys, OtherEventsGiveNoKeys) {
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  SDL_Event editing{};
  // Text an input method is still composing is not typed yet. The "x" is filled in so that taking
  // it for typed text would yield a press and fail the check.
  editing.type = SDL_TEXTEDITING;
  std::strcpy(editing.edit.text, "x");
  EXPECT_TRUE(Translate({motion, editing}).empty());
}

}  // namespace
