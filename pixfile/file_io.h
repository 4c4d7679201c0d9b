// The file system under the load and save commands. A file to load is read
// as a stream, a part at a time. A file to save is written to a new file
// next to it, flushed to the disk, and only then renamed over the old one,
// so a failed save never destroys what was there. Every system call goes
// through systemCalls (pixfile/system_calls.h).
#pragma once

#include <string>

#include "pixfile/file_errors.h"

// Largest file a load reads; a picture file is a few kilobytes.
constexpr long long kLargestFileToRead = 64LL * 1024 * 1024;

// A file to load, read a part at a time, so that the memory a load takes
// does not grow with the file.
class FileReader {
 public:
  FileReader() = default;
  ~FileReader();
  FileReader(const FileReader&) = delete;
  FileReader& operator=(const FileReader&) = delete;

  // Opens the file called name. When a save of it was interrupted (its
  // process is gone and its backup is still there), the backup is put back
  // first (see PutBackInterruptedSave). False, with the failure, when it
  // cannot be opened, is not a plain file (a pipe or a device would block or
  // never end), or says it holds more than kLargestFileToRead bytes.
  bool Open(const std::string& name, FileFailure& failure);
  // The next part of the file into chunk, replacing what was there; empty at
  // the end of the file and after a failure. More than kLargestFileToRead
  // bytes in all is a failure (EFBIG), whatever size the file claimed.
  void Next(std::string& chunk);
  // Back to the start of the file, to read it again.
  void Rewind();
  // The errno of the failure that ended the reading, or 0.
  int error() const { return error_; }
  // Whether Open put the backup of an interrupted save back.
  bool putBack() const { return putBack_; }

 private:
  int fd_ = -1;
  long long done_ = 0;  // bytes read so far
  int error_ = 0;
  bool putBack_ = false;
};

// Reads the whole file called name into bytes, as FileReader reads it. False,
// with the failure, when FileReader would fail. putBack, when given, tells
// whether the backup of an interrupted save was put back first.
bool ReadWholeFile(const std::string& name, std::string& bytes, FileFailure& failure,
                   bool* putBack = nullptr);

// A save of a file in place (one with more than one name, or one whose
// folder takes no new file) copies the old content to a backup first:
// .NAME.<pid>-<n>.bak beside the file, or, where its folder takes no new
// file, backup-<the file's folder and name>.<pid>-<n>.bak in the state
// folder (pixfile/state_folder.h). The backup is written under a .tmp name and
// only renamed to .bak once it is whole on the disk, and it goes when the
// save is done. A .bak whose process no longer exists is therefore the good
// copy of a save that was interrupted: this puts it back into the file
// called name (written in place, so every name of the file sees it) and
// removes it; putBack tells whether there was one. False, with the failure,
// only when putting it back failed (the backup stays).
//
// Only a backup of the user's own is put back: a plain file of one name,
// owned by the user who runs the program, no larger than kLargestFileToRead,
// as the descriptor opened (without following a link, without blocking)
// shows it. Anything else of such a name, which another user may have put
// in a folder they can write, is left alone and named in a note
// (pixfile/file_notes.h). So are backups in a state folder that may not be
// used (pixfile/state_folder.h).
bool PutBackInterruptedSave(const std::string& name, bool& putBack, FileFailure& failure);

// Whether a save may replace a file that is already there.
enum class SaveMode { Replace, NoReplace };

// One save. Begin checks that the file may be written and makes the
// temporary file beside it (after putting back the backup of an interrupted
// save of it, see PutBackInterruptedSave); Commit writes the bytes, flushes them to the disk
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
// the new picture: its old content goes to a backup first (see
// PutBackInterruptedSave), and comes back from there if the writing fails.
// So is a file whose folder takes no new file (a writable file in a folder
// that may not be written), its backup in the state folder.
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
  // Whether Begin put the backup of an interrupted save back.
  bool putBack() const { return putBack_; }

 private:
  bool CommitByRename(const std::string& bytes, FileFailure& failure);
  bool CommitInPlace(const std::string& bytes, FileFailure& failure);
  bool BeginInPlace(const std::string& backupFolder, const std::string& backupStem, FileFailure& failure);

  std::string target_;
  std::string temp_;  // the new content, or, in place, the old one's backup
  int fd_ = -1;       // the temporary file, or, in place, the target
  SaveMode mode_ = SaveMode::Replace;
  bool inPlace_ = false;
  bool putBack_ = false;
};

// The first part of a temporary file's name for the file called base: base
// itself, or, when the whole name would not fit, its first bytes and a
// checksum of the whole name (so that two long names that begin alike do
// not share their backups).
std::string TempStem(const std::string& base);
