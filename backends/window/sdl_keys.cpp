/*
 * Turns a key-down into a KeyDownEvent for TranslateKeyDown and passes typed text to
 * TranslateTypedText, both appending to the same list of presses. The result of each key-down
 * stays in the state and decides whether the text input after it is used, so events must come in
 * the order SDL queued them, with one state kept between calls.
 */
#include "backends/window/sdl_keys.h"

namespace {

struct SdlKeyRow {
  SDL_Scancode code;
  PcKey key;
};

// SDL's names of the keys the shared key map knows.
constexpr SdlKeyRow kSdlKeys[] = {
    {SDL_SCANCODE_F1, PcKey::F1},
    {SDL_SCANCODE_F2, PcKey::F2},
    {SDL_SCANCODE_F3, PcKey::F3},
    {SDL_SCANCODE_F4, PcKey::F4},
    {SDL_SCANCODE_F5, PcKey::F5},
    {SDL_SCANCODE_F6, PcKey::F6},
    {SDL_SCANCODE_F7, PcKey::F7},
    {SDL_SCANCODE_F8, PcKey::F8},
    {SDL_SCANCODE_F9, PcKey::F9},
    {SDL_SCANCODE_F10, PcKey::F10},
    {SDL_SCANCODE_F11, PcKey::F11},
    {SDL_SCANCODE_F12, PcKey::F12},
    {SDL_SCANCODE_UP, PcKey::Up},
    {SDL_SCANCODE_DOWN, PcKey::Down},
    {SDL_SCANCODE_LEFT, PcKey::Left},
    {SDL_SCANCODE_RIGHT, PcKey::Right},
    {SDL_SCANCODE_HOME, PcKey::Home},
    {SDL_SCANCODE_END, PcKey::End},
    {SDL_SCANCODE_PAGEUP, PcKey::PageUp},
    {SDL_SCANCODE_PAGEDOWN, PcKey::PageDown},
    {SDL_SCANCODE_INSERT, PcKey::Insert},
    {SDL_SCANCODE_DELETE, PcKey::Delete},
    {SDL_SCANCODE_RETURN, PcKey::Enter},
    {SDL_SCANCODE_RETURN2, PcKey::Enter},
    {SDL_SCANCODE_ESCAPE, PcKey::Escape},
    {SDL_SCANCODE_BACKSPACE, PcKey::Backspace},
    {SDL_SCANCODE_TAB, PcKey::Tab},
    {SDL_SCANCODE_PAUSE, PcKey::Pause},
    {SDL_SCANCODE_KP_ENTER, PcKey::PadEnter},
    {SDL_SCANCODE_KP_PLUS, PcKey::PadPlus},
    {SDL_SCANCODE_KP_MINUS, PcKey::PadMinus},
    {SDL_SCANCODE_KP_MULTIPLY, PcKey::PadMultiply},
    {SDL_SCANCODE_KP_DIVIDE, PcKey::PadDivide},
    {SDL_SCANCODE_KP_0, PcKey::Pad0},
    {SDL_SCANCODE_KP_1, PcKey::Pad1},
    {SDL_SCANCODE_KP_2, PcKey::Pad2},
    {SDL_SCANCODE_KP_3, PcKey::Pad3},
    {SDL_SCANCODE_KP_4, PcKey::Pad4},
    {SDL_SCANCODE_KP_5, PcKey::Pad5},
    {SDL_SCANCODE_KP_6, PcKey::Pad6},
    {SDL_SCANCODE_KP_7, PcKey::Pad7},
    {SDL_SCANCODE_KP_8, PcKey::Pad8},
    {SDL_SCANCODE_KP_9, PcKey::Pad9},
    {SDL_SCANCODE_KP_PERIOD, PcKey::PadPoint},
};

// The first matching row wins, and two codes may share a key, as both Return codes do. Letters and
// digits of the main block have no row and give Other; FromSdl recognises them by keycode.
PcKey SdlPcKey(SDL_Scancode code) {
  for (const SdlKeyRow& row : kSdlKeys) {
    if (row.code == code) return row.key;
  }
  return PcKey::Other;
}

KeyDownEvent FromSdl(const SDL_KeyboardEvent& key) {
  const Uint16 mod = key.keysym.mod;
  const SDL_Keycode sym = key.keysym.sym;
  KeyDownEvent event;
  event.key = SdlPcKey(key.keysym.scancode);
  // The keycode follows the keyboard layout, while the scancode above names a position. In these
  // ranges SDL's keycodes equal ASCII, so the cast keeps the character: Shift+A gives 'a' with
  // shift set. Keypad digits have keycodes outside them.
  if ((sym >= SDLK_a && sym <= SDLK_z) || (sym >= SDLK_0 && sym <= SDLK_9)) {
    event.letterOrDigit = static_cast<char>(sym);
  }
  // AltGr is reported as the mode key.
  event.altGr = (mod & KMOD_MODE) != 0;
  event.shift = (mod & KMOD_SHIFT) != 0;
  event.ctrl = (mod & KMOD_CTRL) != 0;
  event.alt = (mod & KMOD_ALT) != 0;
  event.numLock = (mod & KMOD_NUM) != 0;
  return event;
}

}  // namespace

void TranslateSdlEvent(SdlKeyState& state, const SDL_Event& event, std::vector<KeyPress>& presses) {
  switch (event.type) {
    case SDL_KEYDOWN:
      state.dropText = TranslateKeyDown(FromSdl(event.key), presses);
      break;
    case SDL_TEXTINPUT:
      // The flag is not cleared here: every text input is dropped until a later key-down sets it
      // anew.
      if (!state.dropText) TranslateTypedText(event.text.text, presses);
      break;
    default:
      break;
  }
}
