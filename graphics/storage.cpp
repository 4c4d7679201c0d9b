/*
 * Keeps two function pointers for the whole process, both null until set: with no keeper a save
 * reports success without copying anything, and with no listener a change notice is dropped.
 */
#include "graphics/storage.h"

namespace {

FileKeeper currentKeeper = nullptr;
StoredFileListener storedFileListener = nullptr;

}  // namespace

void SetFileKeeper(FileKeeper keeper) { currentKeeper = keeper; }

int KeepFile(const std::string& path, const std::string& bytes) {
  return currentKeeper != nullptr ? currentKeeper(path, bytes) : 0;
}

bool FilesLiveInMemory() { return currentKeeper != nullptr; }

void SetStoredFileListener(StoredFileListener listener) { storedFileListener = listener; }

void StoredFileChanged(const std::string& name) {
  if (storedFileListener != nullptr) storedFileListener(name);
}
