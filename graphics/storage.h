// Lasting storage under the file system. On the desktop every file written
// is on the disk already. Where the files live in memory and are only
// copied to lasting storage one by one (the browser page), the device sets
// a keeper, and each save hands it the file's new content before the file
// is put in place: a content the storage refuses is not put in place, so
// the run's files stay what the storage holds.
#pragma once

#include <string>

// Keeps bytes as the new content of the file at path in lasting storage:
// 0, or the errno of the failure.
using FileKeeper = int (*)(const std::string& path, const std::string& bytes);

void SetFileKeeper(FileKeeper keeper);
// What the keeper says, or 0 at once when there is none.
int KeepFile(const std::string& path, const std::string& bytes);
// Whether the files live in memory, kept in lasting storage by a keeper.
bool FilesLiveInMemory();

// Lasting storage that others share (the page's other tabs) tells of a
// file of the picture folder that they replaced or deleted: its name. The
// program's folder already holds what the storage holds when it is told.
using StoredFileListener = void (*)(const std::string& name);
void SetStoredFileListener(StoredFileListener listener);
// Tells the listener, when there is one.
void StoredFileChanged(const std::string& name);
