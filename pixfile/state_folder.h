// The folder where pixed keeps what belongs to no picture folder: the
// backups of files saved in place whose own folder cannot take one, and
// pictures not yet saved. One place names it, so that every part finds the
// same folder.
#pragma once

#include <string>

// $XDG_STATE_HOME/pixed, or ~/.local/state/pixed when XDG_STATE_HOME is
// unset, empty or not an absolute path (as the XDG rules say). Made on
// demand, with the folders above it, the last one with mode 0700. Empty when
// it cannot be made (no home, a file in the way, no permission); errno then
// tells why.
std::string StateFolder();
// The same path, without making anything: for a look at what is there.
// Empty when there is no home to put it in.
std::string StateFolderPath();
