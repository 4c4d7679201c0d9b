// Lasting storage under the file system. On the desktop every file written
// is on the disk already. Where the files live in memory and are only
// copied to lasting storage on request (the browser page), the device sets
// a keeper, and each save that completed asks it to copy the files.
#pragma once

// Copies the file system's changes to lasting storage: 0, or the errno of
// the failure.
using FileKeeper = int (*)();

void SetFileKeeper(FileKeeper keeper);
// What the keeper says, or 0 at once when there is none.
int KeepWrittenFiles();
