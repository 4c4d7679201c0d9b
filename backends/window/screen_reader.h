// Whether the desktop's screen reader runs, as the desktop's accessibility
// bus tells it: the boolean ScreenReaderEnabled of interface
// org.a11y.Status, on object /org/a11y/bus of service org.a11y.Bus, on the
// session bus (DBUS_SESSION_BUS_ADDRESS, or $XDG_RUNTIME_DIR/bus).
#pragma once

// Asks once, for a short while at most: no session bus (none is started
// for the question), no accessibility bus, no answer in time or any other
// error is false.
bool ScreenReaderRunning();
