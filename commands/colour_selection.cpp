/*
 * Turns one key into a new colour step or a new active colour, both kept in the shared editor
 * state, and says the result while narration is on. A colour change also repaints the swatch, and
 * other keys change nothing.
 */
#include "commands/colour_selection.h"

#include <string>

#include "base/colour_names.h"
#include "graphics/keys.h"
#include "graphics/narration.h"
#include "screen/editor_screen.h"
#include "screen/editor_state.h"

namespace {

void SayStep() {
  if (Narrating()) Say(SentenceKind::Message, "step " + std::to_string(editor.colourStep));
}

}  // namespace

void SayActiveColour() {
  if (Narrating())
    Say(SentenceKind::Message, std::to_string(editor.activeColour) + ", " + ColourName(editor.activeColour));
}

void HandleColourKey(uint8_t key) {
  const int16_t rangeMaximum = editor.palette256 ? 255 : 15;
  if (key == scan::F1) {
    editor.colourStep = 1;
    SayStep();
  } else if (key == scan::F2) {
    editor.colourStep = 5;
    SayStep();
  } else if (key == scan::F3) {
    editor.colourStep = 10;
    SayStep();
  } else if (key == '-') {
    // With step 10 and 16 colours, 3 - 10 = -7 becomes 15, and 12 + 10 = 22 becomes 0, so the
    // overshoot is dropped.
    editor.activeColour = static_cast<int16_t>(editor.activeColour - editor.colourStep);
    // A step past either end lands on the far end, not where counting on would.
    if (editor.activeColour < 0) editor.activeColour = rangeMaximum;
    DrawColourSwatch();
    SayActiveColour();
  } else if (key == '+') {
    editor.activeColour = static_cast<int16_t>(editor.activeColour + editor.colourStep);
    if (editor.activeColour > rangeMaximum) editor.activeColour = 0;
    DrawColourSwatch();
    SayActiveColour();
  }
}
