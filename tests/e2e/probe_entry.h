// A small program over the same drawing calls and keys as pixed, for the
// end-to-end tests of the window itself: it shows every colour of the mode
// and draws the code of each character ReadKeyChar returns, so a screenshot
// proves the palette, the scaling and the whole key path at once. Each
// character read is also said (graphics/narration.h), so that the window's
// speech is tested whatever the editor says.
#pragma once

// argv[1]: "ega", "v1" or "v2". Returns the exit code (130 after a break).
int ProbeEntry(int argc, const char* const* argv);
