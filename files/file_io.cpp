#include "files/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <new>
#include <random>
#include <stdexcept>

namespace {

std::array<int, static_cast<size_t>(FileOp::Count)> pendingFaults{};

// The errno an armed fault gives the operation now starting, or 0.
int Fault(FileOp op) {
  int& armed = pendingFaults[static_cast<size_t>(op)];
  const int error = armed;
  armed = 0;
  return error;
}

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

bool IsDirectory(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// ENOENT for a file whose directory is missing is a missing path.
FileFailure OpenFailure(const std::string& path, int error) {
  if (error == ENOENT && !IsDirectory(DirectoryOf(path))) return FailureFromErrno(ENOTDIR);
  return FailureFromErrno(error);
}

int CloseFd(int fd) {
  if (const int error = Fault(FileOp::Close)) {
    close(fd);
    return error;
  }
  return close(fd) == 0 ? 0 : errno;
}

// All of bytes, or the errno that stopped it; a write that makes no progress
// is a full disk.
int WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  if (const int error = Fault(FileOp::Write)) {
    const size_t half = bytes.size() / 2;
    while (done < half) {
      const ssize_t n = write(fd, bytes.data() + done, half - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    return error;
  }
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno;
    if (n == 0) return ENOSPC;
    done += static_cast<size_t>(n);
  }
  return 0;
}

}  // namespace

void FailNextFileOp(FileOp op, int error) { pendingFaults[static_cast<size_t>(op)] = error; }
void ClearFileFaults() { pendingFaults.fill(0); }

bool ReadWholeFile(const std::string& name, std::string& bytes, FileFailure& failure) {
  bytes.clear();
  if (!Representable(name)) return Fail(failure, EINVAL);
  int fd;
  if (const int error = Fault(FileOp::Open)) {
    fd = -1;
    errno = error;
  } else {
    // Not blocking, so that opening a pipe cannot hang; only plain files
    // are read below.
    do fd = open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    while (fd < 0 && errno == EINTR);
  }
  if (fd < 0) {
    failure = OpenFailure(name, errno);
    return false;
  }
  int error = 0;
  struct stat st {};
  if (fstat(fd, &st) != 0) {
    error = errno;
  } else if (S_ISDIR(st.st_mode)) {
    error = EISDIR;
  } else if (!S_ISREG(st.st_mode)) {
    CloseFd(fd);
    failure = NotPlainFileFailure();
    return false;
  } else if (st.st_size > kLargestFileToRead) {
    error = EFBIG;
  }
  try {
    char chunk[65536];
    while (error == 0) {
      if ((error = Fault(FileOp::Read)) != 0) break;
      const ssize_t n = read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        error = errno;
        break;
      }
      if (n == 0) break;
      bytes.append(chunk, static_cast<size_t>(n));
    }
  } catch (const std::bad_alloc&) {
    error = ENOMEM;
  } catch (const std::length_error&) {
    error = ENOMEM;
  }
  const int closeError = CloseFd(fd);
  if (error == 0) error = closeError;
  if (error != 0) {
    bytes.clear();
    bytes.shrink_to_fit();
    return Fail(failure, error);
  }
  return true;
}

bool BeginSafeWrite(const std::string& name, SafeWrite& save, FileFailure& failure) {
  save = SafeWrite{};
  if (!Representable(name)) return Fail(failure, EINVAL);
  save.target = name;
  // Saving through a symbolic link replaces the file it points to.
  struct stat st {};
  if (lstat(name.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    if (char* real = realpath(name.c_str(), nullptr)) {
      save.target = real;
      std::free(real);
    }
  }
  mode_t mode = 0666;  // narrowed by the umask when the file is new
  bool replacing = false;
  if (stat(save.target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return Fail(failure, EISDIR);
    // A device or a pipe would be replaced by the rename: refuse it.
    if (!S_ISREG(st.st_mode)) {
      failure = NotPlainFileFailure();
      return false;
    }
    // A file that may not be written is not replaced either.
    if (access(save.target.c_str(), W_OK) != 0) return Fail(failure, errno);
    mode = st.st_mode & 07777;
    replacing = true;
  }

  const std::string dir = DirectoryOf(save.target);
  std::random_device entropy;
  for (int attempt = 0; attempt < 100; ++attempt) {
    save.temp = (dir == "/" ? "" : dir) + "/." + BaseOf(save.target) + "." +
                std::to_string(getpid()) + "-" + std::to_string(entropy() % 1000000) + ".tmp";
    int error = Fault(FileOp::Create);
    if (error == 0) {
      save.fd = open(save.temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
      if (save.fd < 0) error = errno;
    }
    if (error == EEXIST || error == EINTR) continue;
    if (error != 0) {
      save.temp.clear();
      failure = error == ENOENT ? FailureFromErrno(ENOTDIR) : FailureFromErrno(error);
      return false;
    }
    break;
  }
  if (save.fd < 0) {
    save.temp.clear();
    return Fail(failure, EEXIST);
  }
  if (replacing && fchmod(save.fd, mode) != 0) {
    const int error = errno;
    AbandonSafeWrite(save);
    return Fail(failure, error);
  }
  return true;
}

bool FinishSafeWrite(SafeWrite& save, const std::string& bytes, FileFailure& failure) {
  int error = WriteAll(save.fd, bytes);
  if (error == 0) {
    error = Fault(FileOp::Sync);
    if (error == 0 && fsync(save.fd) != 0) error = errno;
  }
  const int closeError = CloseFd(save.fd);
  save.fd = -1;
  if (error == 0) error = closeError;
  if (error == 0) {
    error = Fault(FileOp::Rename);
    if (error == 0 && rename(save.temp.c_str(), save.target.c_str()) != 0) error = errno;
  }
  if (error != 0) {
    AbandonSafeWrite(save);
    return Fail(failure, error);
  }
  save.temp.clear();
  // The new name on the disk too; a directory that cannot be synced is no
  // reason to report a failure, the file itself is safe.
  const int dirFd = open(DirectoryOf(save.target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    fsync(dirFd);
    close(dirFd);
  }
  return true;
}

void AbandonSafeWrite(SafeWrite& save) {
  if (save.fd >= 0) close(save.fd);
  save.fd = -1;
  if (!save.temp.empty()) unlink(save.temp.c_str());
  save.temp.clear();
}
