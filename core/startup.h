// The program's entry: start-up, the main menu loop and shut-down.
#pragma once

#include <cstdint>

// Runs the whole program and returns its exit code; main() only calls this.
int ProgramEntry(int argc, const char* const* argv);
void SelectGraphicsMode();
int16_t DetectSvga256();
void CaptureCursorSprite();
