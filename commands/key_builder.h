// The keys that a shortcut, a palette click or a gallery choice stands for:
// each is queued (QueueKeys) and then typed as if by hand, so the screens,
// the panels and the history are the same as the keys'.
#pragma once

#include <string>

// Ctrl+S, the key that saves again.
constexpr char kSaveAgainKey = 19;

// The Down or Up presses that walk the main menu's highlight from where it
// is to item (1 to 6), by the shorter way round (Down when both are as
// long).
std::string MenuWalkTo(int item);

// Saving again: from "Edit picture" (fromGridEditor) an Esc first; then the
// walk to "Save picture" and Enter; then, when the picture's file is
// NAME.PIX (any case of .PIX) in the folder Load and Save use, with NAME 1
// to 8 characters of ASCII 32 to 126, NAME, and Enter when it is shorter
// than 8. Otherwise the name is left to type.
std::string SaveAgainKeys(bool fromGridEditor);

// The name to type for a file's last part, when the name prompt can type
// it: NAME of NAME.PIX (any case of .PIX), 1 to 8 characters of ASCII 32 to
// 126; empty otherwise.
std::string TypableName(const std::string& fileName);

// Loading the file NAME.PIX by its name (TypableName's rules): an Esc from
// "Edit picture", the walk to "Load picture", Enter, NAME and Enter when it
// is shorter than 8. Empty when the name cannot be typed.
std::string LoadKeys(const std::string& fileName, bool fromGridEditor);

// Making colour the active colour from the one active now, in a palette of
// 16 or 256 colours: F1, the shortest run of + or - presses, then the key
// of the step that was in force (F2 or F3, none for a step of 1). Empty when
// colour is already active.
// With continuous painting on, in "Edit picture", these keys paint the
// cursor cell, as typed.
std::string ColourKeys(int colour);

// A palette click on colour (the page's palette, a test's {colour N}):
// ColourKeys(colour), only while the program waits in the main menu or in
// "Edit picture" and colour is one of the mode's palette; empty elsewhere,
// where the palette does nothing. The editor's colour chooser
// (graphics/colour_choice.h).
std::string PaletteClickKeys(int colour);

// A stored picture chosen in the page's gallery (a test's {open NAME}):
// LoadKeys(fileName, ...) from the main menu or from "Edit picture", only
// while the program waits in one of them; empty elsewhere and for a name
// the prompt cannot type. The editor's picture opener
// (graphics/picture_choice.h).
std::string PictureOpenKeys(const std::string& fileName);
