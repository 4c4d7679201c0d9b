/*
 * Translates SDL keyboard events into the key presses the program reads. A key-down is tried in
 * order as a break, a key with a fixed meaning, a keypad digit, and a Ctrl or Alt chord; a plain
 * character key adds nothing and is left to the text input that SDL sends after it. state.dropText
 * links the two events: each key-down sets it anew, and it holds back the text of a key already
 * dealt with. Events must therefore come in SDL's order, with the same state.
 */
#include "platform/sdl_keys.h"

#include "platform/keys.h"

namespace {

KeyPress Chars(char c) { return KeyPress{std::string(1, c), false}; }
KeyPress Ext(char scanCode) { return KeyPress{Extended(scanCode), false}; }

// Keys that deliver the same whatever the modifiers.
bool FixedKey(SDL_Scancode code, KeyPress& press) {
  // Scancodes name a key's position, so the keyboard layout makes no difference here.
  switch (code) {
    case SDL_SCANCODE_F1: press = Ext(scan::F1); return true;
    case SDL_SCANCODE_F2: press = Ext(scan::F2); return true;
    case SDL_SCANCODE_F3: press = Ext(scan::F3); return true;
    case SDL_SCANCODE_F4: press = Ext(scan::F4); return true;
    case SDL_SCANCODE_F5: press = Ext(scan::F5); return true;
    case SDL_SCANCODE_F6: press = Ext(scan::F6); return true;
    case SDL_SCANCODE_F7: press = Ext(scan::F7); return true;
    case SDL_SCANCODE_F8: press = Ext(scan::F8); return true;
    case SDL_SCANCODE_F9: press = Ext(scan::F9); return true;
    case SDL_SCANCODE_F10: press = Ext(scan::F10); return true;
    case SDL_SCANCODE_F11: press = Ext(scan::F11); return true;
    case SDL_SCANCODE_F12: press = Ext(scan::F12); return true;
    case SDL_SCANCODE_UP: press = Ext(scan::Up); return true;
    case SDL_SCANCODE_DOWN: press = Ext(scan::Down); return true;
    case SDL_SCANCODE_LEFT: press = Ext(scan::Left); return true;
    case SDL_SCANCODE_RIGHT: press = Ext(scan::Right); return true;
    case SDL_SCANCODE_HOME: press = Ext(scan::Home); return true;
    case SDL_SCANCODE_END: press = Ext(scan::End); return true;
    case SDL_SCANCODE_PAGEUP: press = Ext(scan::PgUp); return true;
    case SDL_SCANCODE_PAGEDOWN: press = Ext(scan::PgDn); return true;
    case SDL_SCANCODE_INSERT: press = Ext(scan::Insert); return true;
    case SDL_SCANCODE_DELETE: press = Ext(scan::Delete); return true;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_RETURN2:
    case SDL_SCANCODE_KP_ENTER: press = Chars(kEnter); return true;
    case SDL_SCANCODE_ESCAPE: press = Chars(kEsc); return true;
    case SDL_SCANCODE_BACKSPACE: press = Chars(kBackspace); return true;
    case SDL_SCANCODE_TAB: press = Chars(kTab); return true;
    case SDL_SCANCODE_KP_PLUS: press = Chars('+'); return true;
    case SDL_SCANCODE_KP_MINUS: press = Chars('-'); return true;
    case SDL_SCANCODE_KP_MULTIPLY: press = Chars('*'); return true;
    case SDL_SCANCODE_KP_DIVIDE: press = Chars('/'); return true;
    default: return false;
  }
}

// The keypad's digit block: digits with Num Lock on, the cursor keys with
// it off (the 5 then gives nothing). Returns false for other keys.
bool KeypadKey(SDL_Scancode code, bool numLock, std::vector<KeyPress>& presses) {
  struct Pad {
    SDL_Scancode code;
    char digit;
    char scanCode;  // 0: none
  };
  static const Pad kPad[] = {
      {SDL_SCANCODE_KP_0, '0', scan::Insert}, {SDL_SCANCODE_KP_1, '1', scan::End},
      {SDL_SCANCODE_KP_2, '2', scan::Down},   {SDL_SCANCODE_KP_3, '3', scan::PgDn},
      {SDL_SCANCODE_KP_4, '4', scan::Left},   {SDL_SCANCODE_KP_5, '5', 0},
      {SDL_SCANCODE_KP_6, '6', scan::Right},  {SDL_SCANCODE_KP_7, '7', scan::Home},
      {SDL_SCANCODE_KP_8, '8', scan::Up},     {SDL_SCANCODE_KP_9, '9', scan::PgUp},
      {SDL_SCANCODE_KP_PERIOD, '.', scan::Delete},
  };
  for (const Pad& pad : kPad) {
    if (pad.code != code) continue;
    // Key 7 gives '7' with Num Lock on and Home with it off.
    if (numLock) {
      presses.push_back(Chars(pad.digit));
    } else if (pad.scanCode != 0) {
      presses.push_back(Ext(pad.scanCode));
    }
    // True even when nothing was added (5 with Num Lock off), so that KeyDown still drops the
    // key's text.
    return true;
  }
  return false;
}

void KeyDown(SdlKeyState& state, const SDL_KeyboardEvent& key, std::vector<KeyPress>& presses) {
  const Uint16 mod = key.keysym.mod;
  // AltGr (reported as the mode key) types characters; it is no Alt chord.
  const bool altGr = (mod & KMOD_MODE) != 0;
  // With AltGr held both stay false, even if Ctrl or Alt is reported along with it, so its text is
  // kept and AltGr+C is no break.
  const bool ctrl = !altGr && (mod & KMOD_CTRL) != 0;
  const bool alt = !altGr && (mod & KMOD_ALT) != 0;
  state.dropText = ctrl || alt;

  const SDL_Scancode code = key.keysym.scancode;
  const SDL_Keycode sym = key.keysym.sym;
  const bool letter = sym >= SDLK_a && sym <= SDLK_z;
  const bool digit = sym >= SDLK_0 && sym <= SDLK_9;

  // Must come before the Ctrl+letter case below, which would deliver Ctrl+C as character 3.
  if ((code == SDL_SCANCODE_PAUSE && ctrl) || (ctrl && sym == SDLK_c)) {
    presses.push_back(KeyPress{"", true});
    return;
  }
  KeyPress press;
  if (FixedKey(code, press)) {
    presses.push_back(press);
    // The keypad's plus also sends a text input; without this '+' would arrive twice.
    state.dropText = true;
    return;
  }
  if (KeypadKey(code, (mod & KMOD_NUM) != 0, presses)) {
    state.dropText = true;
    return;
  }
  // Ctrl+A gives 1 and Ctrl+Z 26. With Ctrl and Alt both held neither branch applies, and the key
  // gives nothing, as its text is dropped too.
  if (ctrl && !alt && letter) {
    presses.push_back(Chars(static_cast<char>(sym - SDLK_a + 1)));
  } else if (alt && !ctrl && (letter || digit)) {
    if (auto scanCode = AltScanCode(static_cast<char>(sym))) presses.push_back(Ext(*scanCode));
  }
  // Any other key types its character through the text input that follows.
}

// Printable characters of a text input (UTF-8); characters outside
// printable ASCII have no code here and are left out.
void TextInput(const char* text, std::vector<KeyPress>& presses) {
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    // The bytes of a multi-byte character are all 128 or above, so testing single bytes skips it
    // whole: 61 C3 A9 leaves only 'a'.
    if (*p >= 32 && *p < 127) presses.push_back(Chars(static_cast<char>(*p)));
  }
}

}  // namespace

// Appends to presses without clearing it; one text input may add several.
void TranslateSdlEvent(SdlKeyState& state, const SDL_Event& event, std::vector<KeyPress>& presses) {
  switch (event.type) {
    case SDL_KEYDOWN:
      KeyDown(state, event.key, presses);
      break;
    case SDL_TEXTINPUT:
      if (!state.dropText) TextInput(event.text.text, presses);
      break;
    default:
      break;
  }
}
