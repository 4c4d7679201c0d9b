// The X display going away under the window: the server ended, or it broke
// the connection (xkill, a crash of the server). Left to itself the X
// library writes a line of its own and ends the program with exit code 1,
// in the middle of whatever call noticed the loss. WatchDisplay takes that
// over for the window's connection: the loss is only noted, every later
// call on the connection does nothing, and the window device ends the
// program at its wait as it does when the window is closed.
#pragma once

#include "backends/window/event_wait.h"

void WatchDisplay(const WindowConnection& connection);
// Whether the watched display has gone (and stays so).
bool DisplayGone();
// From now on the program is ending with exitCode and only the window is
// left to take down: a display lost meanwhile ends the program at once with
// that code, instead of leaving it to wait on the dead connection.
void EndOnDisplayLoss(int exitCode);
