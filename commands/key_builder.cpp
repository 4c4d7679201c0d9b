/*
 * Turns a request such as saving again, opening a picture or picking a colour into the string of
 * key presses that carries it out. The strings are worked out from the editor's state at the call
 * (menu highlight, palette, active colour, colour step), so they fit only while that state still
 * holds when they are typed. The two functions for clicks and gallery choices first check where
 * the program waits for a key.
 */
#include "commands/key_builder.h"

#include <cstddef>

#include "commands/picture_origin.h"
#include "graphics/colour_choice.h"
#include "graphics/keys.h"
#include "screen/editor_state.h"
#include "screen/layout.h"

namespace {

constexpr int kLoadItem = 1;
constexpr int kSaveItem = 2;

// Typing NAME into the name prompt: the eighth character ends the entry.
std::string TypedName(const std::string& name) { return name.size() < 8 ? name + kEnter : name; }

}  // namespace

std::string MenuWalkTo(int item) {
  // Adding the count keeps the remainder from going negative. With 6 items, 5 to 2 is (2 - 5 + 6)
  // % 6 = 3 Downs; 1 to 6 gives 5, so one Up instead.
  const int down = (item - editor.menuItem + kMenuItemCount) % kMenuItemCount;
  if (down <= kMenuItemCount / 2) return std::string(static_cast<size_t>(down), scan::Down);
  return std::string(static_cast<size_t>(kMenuItemCount - down), scan::Up);
}

std::string TypableName(const std::string& fileName) {
  // A stem of 1 to 8 characters plus the four of the ending; the lower bound also keeps size() - 4
  // from wrapping below zero.
  if (fileName.size() < 5 || fileName.size() > 12) return "";
  const std::string stem = fileName.substr(0, fileName.size() - 4);
  std::string end = fileName.substr(fileName.size() - 4);
  for (char& c : end)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  if (end != ".PIX") return "";
  for (const char c : stem)
    if (c < 32 || c > 126) return "";
  return stem;
}

std::string SaveAgainKeys(bool fromGridEditor) {
  std::string keys = fromGridEditor ? std::string(1, kEsc) : std::string();
  keys += MenuWalkTo(kSaveItem) + kEnter;
  const std::shared_ptr<const PictureOrigin> origin = CurrentOrigin();
  if (!origin || !origin->inPictureFolder) return keys;
  const std::string name = TypableName(origin->name);
  if (!name.empty()) keys += TypedName(name);
  return keys;
}

std::string LoadKeys(const std::string& fileName, bool fromGridEditor) {
  const std::string name = TypableName(fileName);
  if (name.empty()) return "";
  std::string keys = fromGridEditor ? std::string(1, kEsc) : std::string();
  return keys + MenuWalkTo(kLoadItem) + kEnter + TypedName(name);
}

std::string ColourKeys(int colour) {
  const int count = editor.palette256 ? 256 : 16;
  // Brings negative colours into range too: -1 of 16 becomes 15.
  const int target = ((colour % count) + count) % count;
  int now = editor.activeColour;
  if (target == now) return "";
  std::string keys = Extended(scan::F1);
  // A colour past the last (taken from a cell of a file) goes to 0 by one +.
  if (now < 0 || now >= count) {
    keys += '+';
    now = 0;
  }
  // With a step of 1, + past the last colour wraps to 0 and - below 0 to
  // the last: the colours are a ring.
  const int up = (target - now + count) % count;
  // From 14 to 1 of 16, up is 3 and down 13, so three + are typed.
  const int down = (now - target + count) % count;
  keys += up <= down ? std::string(static_cast<size_t>(up), '+') : std::string(static_cast<size_t>(down), '-');
  // The keys are only built here, not typed, so colourStep still holds the step to restore.
  if (editor.colourStep == 5) keys += Extended(scan::F2);
  if (editor.colourStep == 10) keys += Extended(scan::F3);
  return keys;
}

std::string PictureOpenKeys(const std::string& fileName) {
  const KeyWait wait = LastKeyWait();
  if (wait != KeyWait::MainMenu && wait != KeyWait::GridEditor) return "";
  return LoadKeys(fileName, wait == KeyWait::GridEditor);
}

std::string PaletteClickKeys(int colour) {
  const KeyWait wait = LastKeyWait();
  if (wait != KeyWait::MainMenu && wait != KeyWait::GridEditor) return "";
  // Checked before ColourKeys, which would wrap 16 of 16 colours to 0 instead of refusing it.
  if (colour < 0 || colour >= (editor.palette256 ? 256 : 16)) return "";
  return ColourKeys(colour);
}
