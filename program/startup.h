// The program's entry: start-up, the main menu loop and shut-down.
#pragma once

#include <cstdint>

// Runs the whole program and returns its exit code: what each backend's
// main hands to RunProgram, and what the tests and tools run in-process.
int ProgramEntry(int argc, const char* const* argv);
// Start-up up to the first full picture of the editor: the command line, the
// state's start values, the graphics mode, the cursor sprite and the full
// redraw, or the picture named after the mode word (with the Load panel's
// message when it cannot be read). The main menu loop comes next.
void StartEditor(int argc, const char* const* argv);
// The start-up FILE is opened as a new, untitled picture ("pixed -
// *untitled"): painted as Load paints it, with Load and Save in the current
// folder. The page opens a shared link's picture so; called before
// ProgramEntry.
void OpenStartPictureUntitled();
void SelectGraphicsMode();
int16_t DetectSvga256();
void CaptureCursorSprite();
