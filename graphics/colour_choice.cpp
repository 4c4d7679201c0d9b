/*
 * Forwards each colour request to one process-wide function pointer, which the last
 * SetColourChooser call decides.
 */
#include "graphics/colour_choice.h"

namespace {

ColourChooser currentChooser = nullptr;

}  // namespace

void SetColourChooser(ColourChooser chooser) { currentChooser = chooser; }

std::string ColourChoiceKeys(int colour) { return currentChooser != nullptr ? currentChooser(colour) : std::string(); }
