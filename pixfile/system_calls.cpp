/*
 * Fills the call table with the real functions and keeps the replaceable copy beside a constant
 * one, so the real calls stay available after systemCalls is overwritten.
 */
#include "pixfile/system_calls.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

namespace {

int RenameNoReplace(const char* from, const char* to) {
#ifdef RENAME_NOREPLACE
  return renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE);
#else
  (void)from;
  (void)to;
  // Without the macro at build time this fails with the errno of a kernel that lacks renameat2.
  errno = ENOSYS;
  return -1;
#endif
}

// Entries are matched by position, so their order must follow the struct's fields.
constexpr SystemCalls kReal = {
    [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
    ::read,
    ::lseek,
    ::write,
    ::fsync,
    ::ftruncate,
    ::close,
    [](int fd, struct stat* status) { return ::fstat(fd, status); },
    [](const char* path, struct stat* status) { return ::stat(path, status); },
    [](const char* path, struct stat* status) { return ::lstat(path, status); },
    ::readlink,
    ::access,
    ::fchmod,
    ::fchown,
    ::rename,
    RenameNoReplace,
    ::link,
    ::unlink,
    ::kill,
};

}  // namespace

const SystemCalls& RealSystemCalls() { return kReal; }

SystemCalls systemCalls = kReal;
