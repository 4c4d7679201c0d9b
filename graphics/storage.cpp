#include "graphics/storage.h"

namespace {

FileKeeper currentKeeper = nullptr;

}  // namespace

void SetFileKeeper(FileKeeper keeper) { currentKeeper = keeper; }

int KeepFile(const std::string& path, const std::string& bytes) {
  return currentKeeper != nullptr ? currentKeeper(path, bytes) : 0;
}

bool FilesLiveInMemory() { return currentKeeper != nullptr; }
