// The real device: the terminal the program was started from, then an SDL
// window for the graphics screen.
#pragma once

using ProgramEntryFunction = int (*)(int, const char* const*);

// Sets up the terminal and window device, runs entry, restores the terminal
// on every way out and returns entry's exit code.
int RunWithWindow(int argc, char** argv, ProgramEntryFunction entry);
