/*
 * Turns an errno, or a condition the file layer found itself, into a code with a short text, and
 * formats that pair for display. Several errnos may share one named code, while the rest mostly
 * keep their own number.
 */
#include "files/file_errors.h"

#include <cerrno>

FileFailure FailureFromErrno(int error) {
  switch (error) {
    case ENOENT:
      return {kFileNotFound, "File not found"};
    // The file layer also passes ENOTDIR when a file's directory is missing, so that case reads as
    // a path error.
    case ENOTDIR:
      return {kPathNotFound, "Path not found"};
    case EACCES:
    case EPERM:
    case EROFS:
      return {kAccessDenied, "Access denied"};
    case ENOSPC:
    case EDQUOT:
      return {kDiskFull, "Disk full"};
    case EISDIR:
      return {error, "Name is a directory"};
    // ReadWholeFile reports a name holding a 0 byte this way too, before any system call.
    case EINVAL:
    case EILSEQ:
      return {error, "Invalid file name"};
    case ENAMETOOLONG:
      return {error, "Name too long"};
    case EMFILE:
    case ENFILE:
      return {error, "Too many open files"};
    case EFBIG:
      return {error, "File too large"};
    case EBUSY:
    case ETXTBSY:
      return {error, "File is busy"};
    case ELOOP:
      return {error, "Links form a loop"};
    case EEXIST:
      return {error, "File exists"};
    case EIO:
      return {error, "Device error"};
    case ENOMEM:
      return OutOfMemoryFailure();
    default:
      // The errno stays as the code, so FileErrorText still tells unlisted errors apart: 32 reads
      // "File error (error 32)".
      return {error, "File error"};
  }
}

FileFailure NoNumberFailure(int64_t line) {
  return {kNoNumber, "Line " + std::to_string(line) + " holds no number"};
}

FileFailure OutOfMemoryFailure() { return {kOutOfMemory, "Not enough memory"}; }

FileFailure NotPlainFileFailure() { return {kAccessDenied, "Not a plain file"}; }

FileFailure DanglingLinkFailure() { return {kFileNotFound, "Link points nowhere"}; }

std::string FileErrorText(const FileFailure& failure) {
  return failure.what + " (error " + std::to_string(failure.code) + ")";
}

std::string FileErrorCodeText(const FileFailure& failure) {
  return "Error " + std::to_string(failure.code);
}
