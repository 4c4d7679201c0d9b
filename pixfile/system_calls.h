// The system calls of the file layer, through one table. The program always
// uses the real calls; a test puts a table of its own in their place, to make
// a chosen call fail or to play a file that behaves strangely, and puts the
// real one back afterwards.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

struct SystemCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buffer, size_t count);
  off_t (*lseek)(int fd, off_t offset, int whence);
  ssize_t (*write)(int fd, const void* buffer, size_t count);
  int (*fsync)(int fd);
  int (*ftruncate)(int fd, off_t length);
  int (*close)(int fd);
  int (*fstat)(int fd, struct stat* status);
  int (*stat)(const char* path, struct stat* status);
  int (*lstat)(const char* path, struct stat* status);
  ssize_t (*readlink)(const char* path, char* buffer, size_t size);
  int (*access)(const char* path, int mode);
  int (*fchmod)(int fd, mode_t mode);
  int (*fchown)(int fd, uid_t owner, gid_t group);
  int (*rename)(const char* from, const char* to);
  // rename that fails with EEXIST when to exists (renameat2 with
  // RENAME_NOREPLACE); EINVAL or ENOSYS where the system or the file system
  // cannot do it.
  int (*renameNoReplace)(const char* from, const char* to);
  int (*link)(const char* from, const char* to);
  int (*unlink)(const char* path);
  int (*kill)(pid_t pid, int signal);
};

// The real calls.
const SystemCalls& RealSystemCalls();

// The calls the file layer makes: the real ones unless a test replaced them.
extern SystemCalls systemCalls;
