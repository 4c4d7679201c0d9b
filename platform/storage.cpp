/*
 * Holds one replaceable keeper; with none set, KeepWrittenFiles reports success.
 */
#include "platform/storage.h"

namespace {

FileKeeper currentKeeper = nullptr;

}  // namespace

void SetFileKeeper(FileKeeper keeper) { currentKeeper = keeper; }

int KeepWrittenFiles() { return currentKeeper != nullptr ? currentKeeper() : 0; }
