// Signals around the terminal the program was started from: raw mode never
// outlives the program or a stop, and a hang-up while the window is open
// ends the program like the window's closing.
#pragma once

#include <termios.h>

// Puts standard input's terminal in raw mode until LeaveRawMode; cooked is
// its mode before. Meanwhile a signal whose default action ends the program
// first puts cooked back (and the terminal's own colours, when they were
// changed), then ends the program as that signal does; SIGTSTP puts cooked
// back and stops the program; SIGCONT enters raw mode again, and draws
// nothing. Signals that are ignored, or that have a handler of their own,
// are left as they are. False, with the terminal untouched, when raw mode
// could not be set.
bool EnterRawMode(const struct termios& cooked, const struct termios& raw);
// Puts cooked back and the signals as they were before EnterRawMode.
void LeaveRawMode();

// Whether the terminal's colours have been changed from its own.
void TerminalColoursChanged(bool changed);

// While the window is open: SIGHUP, unless it is ignored, only records that
// it came (the program ends at its next wait, with the break exit code, as
// on SIGTERM), so that a save under way is finished first.
void CatchHangUp();
void ReleaseHangUp();
bool HangUpCaught();
