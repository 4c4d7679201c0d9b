// The file system under the load and save commands. A file to load is read
// whole. A file to save is written to a new file next to it, flushed to the
// disk, and only then renamed over the old one, so a failed save never
// destroys what was there. Every system call goes through systemCalls
// (files/system_calls.h).
#pragma once

#include <string>

#include "files/file_errors.h"

// Largest file a load reads; a picture file is a few kilobytes.
constexpr long long kLargestFileToRead = 64LL * 1024 * 1024;

// Reads the whole file called name into bytes. False, with the failure, when
// it cannot be opened or read, is not a plain file (a pipe or a device would
// block or never end), or holds more than kLargestFileToRead bytes: the
// reading stops there, whatever size the file claimed.
bool ReadWholeFile(const std::string& name, std::string& bytes, FileFailure& failure);

// Whether a save may replace a file that is already there.
enum class SaveMode { Replace, NoReplace };

// One save. Begin checks that the file may be written and makes the
// temporary file beside it; Commit writes the bytes, flushes them to the disk
// and puts them in place. A save that was not committed is given up when the
// object goes (or by Abandon): the temporary file is closed and removed, and
// the target is as it was.
//
// The target: the file a symbolic link leads to, followed only where open
// would follow it (in a sticky directory that everyone may write, a link
// owned by the saver or by the directory's owner); a link that leads nowhere
// or round in a loop is refused. A replaced file keeps its permission bits,
// and its owner and group where the saver may set them. A file with more
// than one name (hard links) is written in place, so that every name sees
// the new picture: its old content goes to a backup beside it first, and
// comes back from there if the writing fails.
//
// Temporary files are called .NAME.<pid>-<n>.tmp (the name cut short when it
// is long). Begin removes those of the same name that a process which no
// longer exists left behind.
class SafeWrite {
 public:
  SafeWrite() = default;
  ~SafeWrite();
  SafeWrite(const SafeWrite&) = delete;
  SafeWrite& operator=(const SafeWrite&) = delete;

  // With SaveMode::NoReplace an existing name (a link included) is refused
  // with EEXIST, here and, atomically, when Commit puts the file in place.
  bool Begin(const std::string& name, SaveMode mode, FileFailure& failure);
  bool Commit(const std::string& bytes, FileFailure& failure);
  void Abandon();

  const std::string& target() const { return target_; }  // the file written
  const std::string& temp() const { return temp_; }      // the file beside it

 private:
  bool CommitByRename(const std::string& bytes, FileFailure& failure);
  bool CommitInPlace(const std::string& bytes, FileFailure& failure);

  std::string target_;
  std::string temp_;  // the new content, or, in place, the old one's backup
  int fd_ = -1;       // the temporary file, or, in place, the target
  SaveMode mode_ = SaveMode::Replace;
  bool inPlace_ = false;
};

// The first part of a temporary file's name for the file called base: base
// itself, or its first bytes when the whole name would not fit.
std::string TempStem(const std::string& base);
