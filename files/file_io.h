// The file system under the load and save commands. A file to load is read
// whole. A file to save is written to a new file next to it, flushed to the
// disk, and only then renamed over the old one, so a failed save never
// destroys what was there.
#pragma once

#include <string>

#include "files/file_errors.h"

// Largest file a load reads; a picture file is a few kilobytes.
constexpr long long kLargestFileToRead = 64LL * 1024 * 1024;

// Reads the whole file called name into bytes. False, with the failure, when
// it cannot be opened or read, is not a plain file (a pipe or a device would
// block or never end), or is larger than kLargestFileToRead.
bool ReadWholeFile(const std::string& name, std::string& bytes, FileFailure& failure);

// A save in progress: the temporary file, and the file it will replace.
struct SafeWrite {
  std::string target;  // the file to write (a symbolic link's own target)
  std::string temp;    // the temporary file beside it
  int fd = -1;
};

// Checks that the file called name may be written and creates the temporary
// file in its directory, with the permission bits of the file it replaces
// (or the ones a new file gets).
bool BeginSafeWrite(const std::string& name, SafeWrite& save, FileFailure& failure);
// Writes bytes into the temporary file, flushes it to the disk, closes it and
// renames it over the target. On failure the temporary file is removed and
// the target is as it was.
bool FinishSafeWrite(SafeWrite& save, const std::string& bytes, FileFailure& failure);
// Gives up a save: closes and removes the temporary file.
void AbandonSafeWrite(SafeWrite& save);

// Test seam: makes the next operation of the given kind fail with the given
// errno value. A failing write puts half of what it was given on the disk
// first, as a disk that fills up does.
enum class FileOp { Open, Read, Create, Write, Sync, Close, Rename, Count };
void FailNextFileOp(FileOp op, int error);
void ClearFileFaults();
