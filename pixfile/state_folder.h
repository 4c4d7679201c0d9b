// The folder where pixed keeps what belongs to no picture folder: the
// backups of files saved in place whose own folder cannot take one, and
// pictures not yet saved. One place names it, so that every part finds the
// same folder.
#pragma once

#include <string>

// $XDG_STATE_HOME/pixed, or ~/.local/state/pixed when XDG_STATE_HOME is
// unset, empty or not an absolute path (as the XDG rules say). Made on
// demand, with the folders above it, the last one with mode 0700. Empty when
// it cannot be made (no home, a file in the way, no permission), errno then
// telling why, or when it may not be used (see StateFolderRefusal), errno
// then EACCES and refusal, when given, saying why.
std::string StateFolder(std::string* refusal = nullptr);
// The same path, without making anything: for a look at what is there.
// Empty when there is no home to put it in.
std::string StateFolderPath();

// Why the folder at path may not be used by the user who runs the program,
// in words after its name ("belongs to another user", "may be written by
// other users", "is not a folder"), or empty when it may: a folder (not a
// link to one) of that user's that no one else may write. Another user's
// folder could hold backups planted to be put back into this user's files.
std::string StateFolderRefusal(const std::string& path);
