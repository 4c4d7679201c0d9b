// What went wrong with a PIX file, in a code and in plain words.
#pragma once

#include <cstdint>
#include <string>

constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kAccessDenied = 5;
constexpr int kDiskFull = 101;
constexpr int kNoNumber = 106;
constexpr int kOutOfMemory = 203;

struct FileFailure {
  int code = 0;      // 0: nothing failed
  std::string what;  // plain words, without the code
};

// The failure for an errno value: ENOENT 2, ENOTDIR 3, EACCES/EPERM/EROFS 5,
// ENOSPC/EDQUOT 101; any other errno is its code as Linux numbers it
// (ELOOP 40, EEXIST 17), wherever the program runs.
FileFailure FailureFromErrno(int error);
// The number Linux gives the errno value error (the same number on Linux).
int LinuxErrorNumber(int error);
// A line of a file to load that holds no number.
FileFailure NoNumberFailure(int64_t line);
FileFailure OutOfMemoryFailure();
// A name that stands for a device, a pipe or a socket rather than a file.
FileFailure NotPlainFileFailure();
// A symbolic link, to save through, that leads to no file.
FileFailure DanglingLinkFailure();
// A typed name that more than one file matches but for the case of its
// letters.
FileFailure SeveralFilesMatchFailure();

// "File not found (error 2)".
std::string FileErrorText(const FileFailure& failure);
// "Error 2": the last resort when the words do not fit.
std::string FileErrorCodeText(const FileFailure& failure);
