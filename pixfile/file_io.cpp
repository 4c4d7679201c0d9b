#include "pixfile/file_io.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <random>
#include <stdexcept>
#include <vector>

#include "pixfile/file_notes.h"
#include "pixfile/shown_name.h"
#include "pixfile/state_folder.h"
#include "pixfile/system_calls.h"

namespace {

// A symbolic link followed more often than this is taken for a loop, as the
// kernel does.
constexpr int kMostLinksFollowed = 40;

// ".", then "." + pid (at most 10 digits) + "-" + n (at most 6) + ".tmp":
// what a temporary file's name adds to its stem.
constexpr size_t kTempNameExtra = 1 + 1 + 10 + 1 + 6 + 4;
constexpr int kTempNumbers = 1000000;
const char kTempEnding[] = ".tmp";
const char kBackupEnding[] = ".bak";

bool Fail(FileFailure& failure, int error) {
  failure = FailureFromErrno(error);
  return false;
}

// A 0 byte (what an extended key stores) cannot stand in a file name: the
// name would be cut short there and name another file.
bool Representable(const std::string& name) { return name.find('\0') == std::string::npos; }

std::string DirectoryOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// dir + "/" + name, without a doubled slash or a leading "./".
std::string Join(const std::string& dir, const std::string& name) {
  if (dir == ".") return name;
  if (dir == "/") return "/" + name;
  return dir + "/" + name;
}

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return systemCalls.stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ENOENT for a file whose directory is missing is a missing path.
FileFailure OpenFailure(const std::string& path, int error) {
  if (error == ENOENT && !IsDirectory(DirectoryOf(path))) return FailureFromErrno(ENOTDIR);
  return FailureFromErrno(error);
}

int Open(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do fd = systemCalls.open(path.c_str(), flags | O_CLOEXEC, mode);
  while (fd < 0 && errno == EINTR);
  return fd;
}

// 0, or the errno of a close that failed (the descriptor is gone either way).
int Close(int fd) { return systemCalls.close(fd) == 0 ? 0 : errno; }

int Sync(int fd) { return systemCalls.fsync(fd) == 0 ? 0 : errno; }

// All of bytes, or the errno that stopped it; a write that makes no progress
// is a full disk.
int WriteAll(int fd, const char* bytes, size_t size) {
  size_t done = 0;
  while (done < size) {
    const ssize_t n = systemCalls.write(fd, bytes + done, size - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    done += static_cast<size_t>(n);
  }
  return 0;
}

// Everything from the descriptor from to the descriptor to, counted in
// copied; 0 or the errno (EFBIG past most bytes, when given).
int CopyContent(int from, int to, off_t& copied, long long most = -1) {
  char chunk[65536];
  copied = 0;
  for (;;) {
    const ssize_t n = systemCalls.read(from, chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return 0;
    if (most >= 0 && n > most - copied) return EFBIG;
    if (const int error = WriteAll(to, chunk, static_cast<size_t>(n))) return error;
    copied += n;
  }
}

// The content of the file called from written to out and flushed to the
// disk; 0 or the errno.
int CopyInto(const std::string& from, int out) {
  const int in = Open(from, O_RDONLY);
  if (in < 0) return errno;
  off_t copied = 0;
  int error = CopyContent(in, out, copied);
  if (error == 0) error = Sync(out);
  Close(in);
  return error;
}

// The content of the open backup in written into the file target in place
// (so that every name of it sees it), cut to its length and flushed to the
// disk; in is closed. 0 or the errno; more than a load would read is EFBIG.
int RestoreFrom(int in, const std::string& target) {
  const int out = Open(target, O_WRONLY | O_NOFOLLOW);
  if (out < 0) {
    const int error = errno;
    Close(in);
    return error;
  }
  off_t copied = 0;
  int error = CopyContent(in, out, copied, kLargestFileToRead);
  if (error == 0 && systemCalls.ftruncate(out, copied) != 0) error = errno;
  if (error == 0) error = Sync(out);
  Close(in);
  const int closeError = Close(out);
  return error != 0 ? error : closeError;
}

// The same from the file called backup.
int RestoreFrom(const std::string& backup, const std::string& target) {
  const int in = Open(backup, O_RDONLY | O_NOFOLLOW);
  return in < 0 ? errno : RestoreFrom(in, target);
}

// The name of a temporary file or a backup: the prefix (".NAME." beside the
// file, "backup-....NAME." in the state folder), the process's id and n.
std::string TempName(const std::string& dir, const std::string& prefix, int n, const char* ending) {
  return Join(dir, prefix + std::to_string(getpid()) + "-" + std::to_string(n) + ending);
}

// The prefix of the temporary files and backups beside the file called base.
// Built by appending: GCC 12's Release build takes "." + std::string&& for
// an overlapping copy (-Wrestrict) and would stop a warnings-as-errors build.
std::string BesidePrefix(const std::string& base) {
  std::string prefix(1, '.');
  prefix += TempStem(base);
  prefix += '.';
  return prefix;
}

// Makes a new temporary file in dir: its descriptor and its name, or the
// errno.
int CreateTemp(const std::string& dir, const std::string& prefix, const char* ending, mode_t mode,
               int& fd, std::string& name) {
  std::random_device entropy;
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = TempName(dir, prefix, static_cast<int>(entropy() % kTempNumbers), ending);
    fd = Open(name, O_WRONLY | O_CREAT | O_EXCL, mode);
    if (fd >= 0) return 0;
    if (errno != EEXIST) {
      const int error = errno;
      name.clear();
      return error;
    }
  }
  name.clear();
  return EEXIST;
}

// "<digits>-<digits>" and then ending: the pid, or 0 when text is not so.
pid_t TempPid(const std::string& text, const std::string& ending) {
  if (text.size() <= ending.size() || text.compare(text.size() - ending.size(), ending.size(), ending) != 0)
    return 0;
  const std::string numbers = text.substr(0, text.size() - ending.size());
  const size_t dash = numbers.find('-');
  if (dash == std::string::npos || dash == 0 || dash > 10 || dash + 1 == numbers.size() ||
      numbers.size() - dash - 1 > 6)
    return 0;
  long long pid = 0;
  for (size_t i = 0; i < numbers.size(); ++i) {
    if (i == dash) continue;
    if (numbers[i] < '0' || numbers[i] > '9') return 0;
    if (i < dash) pid = pid * 10 + (numbers[i] - '0');
  }
  return pid > 0 && pid <= INT_MAX ? static_cast<pid_t>(pid) : 0;
}

// A file in dir named prefix + "<pid>-<n>" + ending whose process no longer
// exists (a save killed half-way), and when it was last written.
struct DeadFile {
  std::string path;
  struct timespec written;
};

// Those files; one whose process is still there, or whose process cannot be
// told, is not among them. Only plain files, unless anyKind: then whatever
// has such a name (a backup that is not a plain file is named, not used).
std::vector<DeadFile> DeadFiles(const std::string& dir, const std::string& prefix, const char* ending,
                                bool anyKind = false) {
  std::vector<DeadFile> files;
  DIR* listing = opendir(dir.c_str());
  if (listing == nullptr) return files;
  while (const dirent* entry = readdir(listing)) {
    const std::string name = entry->d_name;
    if (name.compare(0, prefix.size(), prefix) != 0) continue;
    const pid_t pid = TempPid(name.substr(prefix.size()), ending);
    if (pid == 0 || pid == getpid()) continue;
    if (systemCalls.kill(pid, 0) == 0 || errno != ESRCH) continue;
    const std::string path = Join(dir, name);
    struct stat st {};
    if (systemCalls.lstat(path.c_str(), &st) == 0 && (anyKind || S_ISREG(st.st_mode)))
      files.push_back({path, st.st_mtim});
  }
  closedir(listing);
  return files;
}

// Removes the temporary files of the prefix in dir that processes which no
// longer exist left behind.
void RemoveLeftovers(const std::string& dir, const std::string& prefix) {
  for (const DeadFile& file : DeadFiles(dir, prefix, kTempEnding)) systemCalls.unlink(file.path.c_str());
}

// 64-bit FNV-1a of text, as 16 hexadecimal digits after a '-': the end of a
// name cut short, so that two long names that begin alike stay apart.
std::string ChecksumEnding(const std::string& text) {
  uint64_t sum = 14695981039346656037ULL;
  for (const char c : text) sum = (sum ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  char hex[20];
  std::snprintf(hex, sizeof hex, "-%016llx", static_cast<unsigned long long>(sum));
  return hex;
}
constexpr size_t kChecksumEnding = 17;

// text, or, when it is longer than longest, its first bytes and the
// checksum of the whole, longest bytes in all.
std::string CutWithChecksum(const std::string& text, size_t longest) {
  if (text.size() <= longest) return text;
  return text.substr(0, longest - kChecksumEnding) + ChecksumEnding(text);
}

// The prefix of the backups in the state folder for the file at target:
// "backup-", the whole path of its folder (symbolic links resolved) and its
// name, with "%" written "%25" and "/" written "%2F", then ".". A path too
// long for a file name is cut short and ends in a checksum of the whole.
// Empty when the folder cannot be told.
std::string StatePrefix(const std::string& target) {
  char* folder = realpath(DirectoryOf(target).c_str(), nullptr);
  if (folder == nullptr) return {};
  const std::string path = Join(folder, BaseOf(target));
  std::free(folder);
  std::string escaped;
  for (const char c : path) {
    if (c == '%')
      escaped += "%25";
    else if (c == '/')
      escaped += "%2F";
    else
      escaped += c;
  }
  return "backup-" + CutWithChecksum(escaped, NAME_MAX - kTempNameExtra - 7) + ".";
}

void TellStateFolderRefused(const std::string& folder, const std::string& why) {
  TellFileNote("the state folder " + ShownName(folder) + " " + why +
               "; nothing is kept there and no backup there is put back");
}

// The state folder for a look at the backups there: empty when it is not
// there, or when it may not be used (said once).
std::string StateFolderToLookIn() {
  const std::string folder = StateFolderPath();
  struct stat st {};
  if (folder.empty() || lstat(folder.c_str(), &st) != 0) return {};
  const std::string why = StateFolderRefusal(folder);
  if (why.empty()) return folder;
  TellStateFolderRefused(folder, why);
  return {};
}

// Opens the backup at path to put it back: without following a link and
// without blocking (a pipe put in its place), then checks what was opened.
// Its descriptor, or -1 and why it is left alone (nothing when it went
// meanwhile). A backup is the user's own plain file of one name, no larger
// than a load reads: in a folder that others may write (/tmp), anyone could
// have planted one there to be copied over the user's picture.
int OpenOwnBackup(const std::string& path, struct timespec& written, std::string& why) {
  why.clear();
  const int fd = Open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    if (errno == ELOOP) why = "it is a symbolic link";
    else if (errno != ENOENT) why = "it cannot be opened (" + FileErrorText(FailureFromErrno(errno)) + ")";
    return -1;
  }
  struct stat st {};
  if (systemCalls.fstat(fd, &st) != 0)
    why = "it cannot be looked at (" + FileErrorText(FailureFromErrno(errno)) + ")";
  else if (!S_ISREG(st.st_mode))
    why = "it is not a plain file";
  else if (st.st_uid != geteuid())
    why = "it belongs to another user";
  else if (st.st_nlink != 1)
    why = "it has more than one name";
  else if (st.st_size > kLargestFileToRead)
    why = "it is larger than a picture file can be (64 MiB)";
  if (why.empty()) {
    written = st.st_mtim;
    return fd;
  }
  Close(fd);
  return -1;
}

void SyncFolder(const std::string& dir) {
  const int dirFd = Open(dir, O_RDONLY | O_DIRECTORY);
  if (dirFd >= 0) {
    Sync(dirFd);
    Close(dirFd);
  }
}

// Follows the symbolic links at name, one at a time, as open would: a link
// in a sticky directory that everyone may write is followed only when the
// saver or the directory's owner owns it. target is where they lead: an
// existing file that is not a link, or a name with nothing there yet.
bool FollowLinks(const std::string& name, std::string& target, FileFailure& failure) {
  std::string path = name;
  for (int followed = 0;; ++followed) {
    struct stat st {};
    if (systemCalls.lstat(path.c_str(), &st) != 0) {
      if (followed > 0 && (errno == ENOENT || errno == ENOTDIR)) {
        failure = DanglingLinkFailure();
        return false;
      }
      // Nothing there yet, or a failure that creating the file will tell.
      target = path;
      return true;
    }
    if (!S_ISLNK(st.st_mode)) {
      target = path;
      return true;
    }
    if (followed == kMostLinksFollowed) return Fail(failure, ELOOP);
    const std::string dir = DirectoryOf(path);
    struct stat ds {};
    if (systemCalls.stat(dir.c_str(), &ds) != 0) return Fail(failure, errno);
    const bool shared = (ds.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    if (shared && st.st_uid != geteuid() && st.st_uid != ds.st_uid) return Fail(failure, EACCES);
    char link[PATH_MAX];
    const ssize_t n = systemCalls.readlink(path.c_str(), link, sizeof link);
    if (n < 0) return Fail(failure, errno);
    if (static_cast<size_t>(n) >= sizeof link) return Fail(failure, ENAMETOOLONG);
    const std::string to(link, static_cast<size_t>(n));
    path = to.empty() || to[0] == '/' ? to : Join(dir, to);
  }
}

bool Unsupported(int error) { return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP; }

// Gives the file temp the name target only where nothing has that name, as
// one step: renameat2, or else a second name for the file (link never puts
// one over another) and the temporary name taken away. On a file system that
// can do neither, a look just before the rename is all there is. 0 or the
// errno (EEXIST when target exists).
int PlaceWithoutReplacing(const std::string& temp, const std::string& target) {
  if (systemCalls.renameNoReplace(temp.c_str(), target.c_str()) == 0) return 0;
  if (!Unsupported(errno)) return errno;
  if (systemCalls.link(temp.c_str(), target.c_str()) == 0) {
    systemCalls.unlink(temp.c_str());
    return 0;
  }
  if (!Unsupported(errno) && errno != EPERM) return errno;
  struct stat st {};
  if (systemCalls.lstat(target.c_str(), &st) == 0) return EEXIST;
  return systemCalls.rename(temp.c_str(), target.c_str()) == 0 ? 0 : errno;
}

}  // namespace

std::string TempStem(const std::string& base) { return CutWithChecksum(base, NAME_MAX - kTempNameExtra); }

bool PutBackInterruptedSave(const std::string& name, bool& putBack, FileFailure& failure) {
  putBack = false;
  if (!Representable(name)) return true;
  // The file itself, its links followed: its backups are named after it.
  char* real = realpath(name.c_str(), nullptr);
  if (real == nullptr) return true;  // nothing there to put back into
  const std::string target = real;
  std::free(real);
  struct stat st {};
  if (systemCalls.stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return true;
  std::vector<DeadFile> found =
      DeadFiles(DirectoryOf(target), BesidePrefix(BaseOf(target)), kBackupEnding, true);
  const std::string stateFolder = StateFolderToLookIn();
  const std::string statePrefix = StatePrefix(target);
  if (!stateFolder.empty() && !statePrefix.empty()) {
    for (DeadFile& file : DeadFiles(stateFolder, statePrefix, kBackupEnding, true)) found.push_back(std::move(file));
  }
  // Only one is ever left by a save; should there be more, the newest of
  // those that may be put back.
  std::vector<std::string> backups;
  int newest = -1;
  struct timespec newestWritten {};
  for (const DeadFile& file : found) {
    std::string why;
    struct timespec written {};
    const int fd = OpenOwnBackup(file.path, written, why);
    if (fd < 0) {
      if (!why.empty())
        TellFileNote("left alone " + ShownName(file.path) + ", a backup of an interrupted save of " +
                     ShownName(name) + ": " + why);
      continue;
    }
    backups.push_back(file.path);
    if (newest < 0 || written.tv_sec > newestWritten.tv_sec ||
        (written.tv_sec == newestWritten.tv_sec && written.tv_nsec > newestWritten.tv_nsec)) {
      if (newest >= 0) Close(newest);
      newest = fd;
      newestWritten = written;
    } else {
      Close(fd);
    }
  }
  if (newest < 0) return true;
  const int error = RestoreFrom(newest, target);
  if (error != 0) return Fail(failure, error);
  for (const std::string& path : backups) systemCalls.unlink(path.c_str());
  putBack = true;
  return true;
}

FileReader::~FileReader() {
  if (fd_ >= 0) Close(fd_);
}

bool FileReader::Open(const std::string& name, FileFailure& failure) {
  if (fd_ >= 0) Close(fd_);
  fd_ = -1;
  done_ = 0;
  error_ = 0;
  putBack_ = false;
  if (!Representable(name)) return Fail(failure, EINVAL);
  if (!PutBackInterruptedSave(name, putBack_, failure)) return false;
  // Not blocking, so that opening a pipe cannot hang; only plain files are
  // read below.
  const int fd = ::Open(name, O_RDONLY | O_NONBLOCK);
  if (fd < 0) {
    failure = OpenFailure(name, errno);
    return false;
  }
  int error = 0;
  struct stat st {};
  if (systemCalls.fstat(fd, &st) != 0) {
    error = errno;
  } else if (S_ISDIR(st.st_mode)) {
    error = EISDIR;
  } else if (!S_ISREG(st.st_mode)) {
    Close(fd);
    failure = NotPlainFileFailure();
    return false;
  } else if (st.st_size > kLargestFileToRead) {
    error = EFBIG;
  }
  if (error != 0) {
    Close(fd);
    return Fail(failure, error);
  }
  fd_ = fd;
  return true;
}

void FileReader::Next(std::string& chunk) {
  chunk.clear();
  if (fd_ < 0 || error_ != 0) return;
  constexpr size_t kChunk = 65536;
  chunk.resize(kChunk);
  for (;;) {
    ssize_t n = systemCalls.read(fd_, chunk.data(), kChunk);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error_ = errno;
      n = 0;
    } else if (n > kLargestFileToRead - done_) {
      // The size is only a hint: a file can grow while it is read, and many
      // a file of the system says 0 and holds more.
      error_ = EFBIG;
      n = 0;
    }
    done_ += n;
    chunk.resize(static_cast<size_t>(n));
    return;
  }
}

void FileReader::Rewind() {
  if (fd_ < 0 || error_ != 0) return;
  if (systemCalls.lseek(fd_, 0, SEEK_SET) != 0) error_ = errno;
  done_ = 0;
}

bool ReadWholeFile(const std::string& name, std::string& bytes, FileFailure& failure, bool* putBack) {
  bytes.clear();
  FileReader reader;
  const bool opened = reader.Open(name, failure);
  if (putBack != nullptr) *putBack = reader.putBack();
  if (!opened) return false;
  int error = 0;
  try {
    std::string chunk;
    for (reader.Next(chunk); !chunk.empty(); reader.Next(chunk)) bytes += chunk;
    error = reader.error();
  } catch (const std::bad_alloc&) {
    error = ENOMEM;
  } catch (const std::length_error&) {
    error = ENOMEM;
  }
  if (error != 0) {
    bytes.clear();
    bytes.shrink_to_fit();
    return Fail(failure, error);
  }
  return true;
}

SafeWrite::~SafeWrite() { Abandon(); }

void SafeWrite::Abandon() {
  if (fd_ >= 0) Close(fd_);
  fd_ = -1;
  if (!temp_.empty()) systemCalls.unlink(temp_.c_str());
  temp_.clear();
}

bool SafeWrite::Begin(const std::string& name, SaveMode mode, FileFailure& failure) {
  Abandon();
  target_.clear();
  mode_ = mode;
  inPlace_ = false;
  putBack_ = false;
  if (!Representable(name)) return Fail(failure, EINVAL);
  struct stat st {};
  if (mode == SaveMode::NoReplace) {
    if (systemCalls.lstat(name.c_str(), &st) == 0) return Fail(failure, EEXIST);
    target_ = name;
  } else if (!FollowLinks(name, target_, failure)) {
    return false;
  }

  mode_t bits = 0666;  // narrowed by the umask when the file is new
  bool replacing = false;
  if (systemCalls.lstat(target_.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return Fail(failure, EISDIR);
    // A device or a pipe would be replaced by the rename: refuse it.
    if (!S_ISREG(st.st_mode)) {
      failure = NotPlainFileFailure();
      return false;
    }
    // A file that may not be written is not replaced either.
    if (systemCalls.access(target_.c_str(), W_OK) != 0) return Fail(failure, errno);
    bits = st.st_mode & 07777;
    replacing = true;
    inPlace_ = st.st_nlink > 1;
  }

  const std::string dir = DirectoryOf(target_);
  const std::string prefix = BesidePrefix(BaseOf(target_));
  RemoveLeftovers(dir, prefix);
  if (replacing) {
    if (!PutBackInterruptedSave(target_, putBack_, failure)) return false;
    // The backup, not yet whole, of a save in place that was killed.
    const std::string stateFolder = StateFolderToLookIn();
    const std::string statePrefix = StatePrefix(target_);
    if (!stateFolder.empty() && !statePrefix.empty()) RemoveLeftovers(stateFolder, statePrefix);
  }

  if (inPlace_) return BeginInPlace(dir, prefix, failure);

  if (const int error = CreateTemp(dir, prefix, kTempEnding, bits, fd_, temp_)) {
    if (replacing && (error == EACCES || error == EPERM)) {
      // The folder takes no new file, but the file itself may be written:
      // in place, with the backup in the state folder.
      std::string refusal;
      const std::string stateFolder = StateFolder(&refusal);
      if (!refusal.empty()) TellStateFolderRefused(StateFolderPath(), refusal);
      const std::string statePrefix = StatePrefix(target_);
      if (stateFolder.empty() || statePrefix.empty()) return Fail(failure, error);
      inPlace_ = true;
      return BeginInPlace(stateFolder, statePrefix, failure);
    }
    return Fail(failure, error == ENOENT ? ENOTDIR : error);
  }
  if (replacing) {
    // The owner and the group of the file replaced, where the saver may set
    // them (root, or a member of the file's group); otherwise the saver's.
    if ((st.st_uid != geteuid() || st.st_gid != getegid()) &&
        systemCalls.fchown(fd_, st.st_uid, st.st_gid) != 0 && st.st_gid != getegid())
      systemCalls.fchown(fd_, static_cast<uid_t>(-1), st.st_gid);
    // After the owner: a change of owner takes the set-id bits away.
    if (systemCalls.fchmod(fd_, bits) != 0) {
      const int error = errno;
      Abandon();
      return Fail(failure, error);
    }
  }
  return true;
}

bool SafeWrite::BeginInPlace(const std::string& backupFolder, const std::string& backupPrefix,
                             FileFailure& failure) {
  // The file itself is written; first its old content goes to a backup,
  // under a temporary name until the whole of it is on the disk.
  fd_ = Open(target_, O_WRONLY | O_NOFOLLOW);
  if (fd_ < 0) return Fail(failure, errno);
  int backup = -1;
  int error = CreateTemp(backupFolder, backupPrefix, kTempEnding, 0600, backup, temp_);
  if (error != 0) {
    Abandon();
    return Fail(failure, error == ENOENT ? ENOTDIR : error);
  }
  error = CopyInto(target_, backup);
  const int closeError = Close(backup);
  if (error == 0) error = closeError;
  const std::string whole = temp_.substr(0, temp_.size() - (sizeof kTempEnding - 1)) + kBackupEnding;
  if (error == 0 && systemCalls.rename(temp_.c_str(), whole.c_str()) != 0) error = errno;
  if (error != 0) {
    Abandon();
    return Fail(failure, error);
  }
  temp_ = whole;
  SyncFolder(backupFolder);
  return true;
}

bool SafeWrite::Commit(const std::string& bytes, FileFailure& failure) {
  if (fd_ < 0) return Fail(failure, EBADF);
  return inPlace_ ? CommitInPlace(bytes, failure) : CommitByRename(bytes, failure);
}

bool SafeWrite::CommitByRename(const std::string& bytes, FileFailure& failure) {
  int error = WriteAll(fd_, bytes.data(), bytes.size());
  if (error == 0) error = Sync(fd_);
  const int closeError = Close(fd_);
  fd_ = -1;
  if (error == 0) error = closeError;
  if (error == 0 && mode_ == SaveMode::Replace) {
    if (systemCalls.rename(temp_.c_str(), target_.c_str()) != 0) error = errno;
  } else if (error == 0) {
    error = PlaceWithoutReplacing(temp_, target_);
  }
  if (error != 0) {
    Abandon();
    return Fail(failure, error);
  }
  temp_.clear();
  // The new name on the disk too; a directory that cannot be synced is no
  // reason to report a failure, the file itself is safe.
  SyncFolder(DirectoryOf(target_));
  return true;
}

bool SafeWrite::CommitInPlace(const std::string& bytes, FileFailure& failure) {
  int error = WriteAll(fd_, bytes.data(), bytes.size());
  if (error == 0 && systemCalls.ftruncate(fd_, static_cast<off_t>(bytes.size())) != 0) error = errno;
  if (error == 0) error = Sync(fd_);
  const int closeError = Close(fd_);
  fd_ = -1;
  if (error == 0) error = closeError;
  if (error != 0) {
    // The old content back from the backup; if even that fails, the backup
    // stays, the one good copy, and the next load or save puts it back.
    if (RestoreFrom(temp_, target_) != 0) temp_.clear();
    Abandon();
    return Fail(failure, error);
  }
  Abandon();  // the backup is not needed any more
  return true;
}
