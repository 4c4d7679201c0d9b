/*
 * Turns errno values and a few failures without an errno into a FileFailure, a code with plain
 * words, and turns that into message text. An errno value goes through FailureFromErrno, which
 * picks the words by the system's own constant and takes the code either from the k constants of
 * the header or from the table of Linux numbers. The functions keep no state and never read errno
 * themselves, so the caller passes in the value it saved.
 */
#include "pixfile/file_errors.h"

#include <cerrno>

namespace {

struct LinuxNumber {
  int error;   // as this system's C library names it
  int number;  // the number Linux gives it
};

// Every errno value both this system and Linux name, with Linux's number.
// The browser page's C library numbers them its own way; a message shows
// Linux's number, so that the page and the window tell the same fault by
// the same number.
constexpr LinuxNumber kLinuxNumbers[] = {
    {EPERM, 1}, {ENOENT, 2}, {ESRCH, 3}, {EINTR, 4}, {EIO, 5}, {ENXIO, 6}, {E2BIG, 7}, {ENOEXEC, 8},
    {EBADF, 9}, {ECHILD, 10}, {EAGAIN, 11}, {ENOMEM, 12}, {EACCES, 13}, {EFAULT, 14}, {ENOTBLK, 15},
    {EBUSY, 16}, {EEXIST, 17}, {EXDEV, 18}, {ENODEV, 19}, {ENOTDIR, 20}, {EISDIR, 21}, {EINVAL, 22},
    {ENFILE, 23}, {EMFILE, 24}, {ENOTTY, 25}, {ETXTBSY, 26}, {EFBIG, 27}, {ENOSPC, 28},
    {ESPIPE, 29}, {EROFS, 30}, {EMLINK, 31}, {EPIPE, 32}, {EDOM, 33}, {ERANGE, 34}, {EDEADLK, 35},
    {ENAMETOOLONG, 36}, {ENOLCK, 37}, {ENOSYS, 38}, {ENOTEMPTY, 39}, {ELOOP, 40}, {ENOMSG, 42},
    {EIDRM, 43}, {ECHRNG, 44}, {EL2NSYNC, 45}, {EL3HLT, 46}, {EL3RST, 47}, {ELNRNG, 48},
    {EUNATCH, 49}, {ENOCSI, 50}, {EL2HLT, 51}, {EBADE, 52}, {EBADR, 53}, {EXFULL, 54}, {ENOANO, 55},
    {EBADRQC, 56}, {EBADSLT, 57}, {EBFONT, 59}, {ENOSTR, 60}, {ENODATA, 61}, {ETIME, 62},
    {ENOSR, 63}, {ENONET, 64}, {ENOPKG, 65}, {EREMOTE, 66}, {ENOLINK, 67}, {EADV, 68}, {ESRMNT, 69},
    {ECOMM, 70}, {EPROTO, 71}, {EMULTIHOP, 72}, {EDOTDOT, 73}, {EBADMSG, 74}, {EOVERFLOW, 75},
    {ENOTUNIQ, 76}, {EBADFD, 77}, {EREMCHG, 78}, {ELIBACC, 79}, {ELIBBAD, 80}, {ELIBSCN, 81},
    {ELIBMAX, 82}, {ELIBEXEC, 83}, {EILSEQ, 84}, {ERESTART, 85}, {ESTRPIPE, 86}, {EUSERS, 87},
    {ENOTSOCK, 88}, {EDESTADDRREQ, 89}, {EMSGSIZE, 90}, {EPROTOTYPE, 91}, {ENOPROTOOPT, 92},
    {EPROTONOSUPPORT, 93}, {ESOCKTNOSUPPORT, 94}, {EOPNOTSUPP, 95}, {EPFNOSUPPORT, 96},
    {EAFNOSUPPORT, 97}, {EADDRINUSE, 98}, {EADDRNOTAVAIL, 99}, {ENETDOWN, 100}, {ENETUNREACH, 101},
    {ENETRESET, 102}, {ECONNABORTED, 103}, {ECONNRESET, 104}, {ENOBUFS, 105}, {EISCONN, 106},
    {ENOTCONN, 107}, {ESHUTDOWN, 108}, {ETOOMANYREFS, 109}, {ETIMEDOUT, 110}, {ECONNREFUSED, 111},
    {EHOSTDOWN, 112}, {EHOSTUNREACH, 113}, {EALREADY, 114}, {EINPROGRESS, 115}, {ESTALE, 116},
    {EUCLEAN, 117}, {ENOTNAM, 118}, {ENAVAIL, 119}, {EISNAM, 120}, {EREMOTEIO, 121}, {EDQUOT, 122},
    {ENOMEDIUM, 123}, {EMEDIUMTYPE, 124}, {ECANCELED, 125}, {ENOKEY, 126}, {EKEYEXPIRED, 127},
    {EKEYREVOKED, 128}, {EKEYREJECTED, 129}, {EOWNERDEAD, 130}, {ENOTRECOVERABLE, 131},
    {ERFKILL, 132}, {EHWPOISON, 133},
};

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
// Runs at compile time and compares each pair of the table. It is built only for Linux proper,
// since elsewhere the two numbers of a pair may rightly differ.
constexpr bool NumbersAreLinuxs() {
  for (const LinuxNumber& entry : kLinuxNumbers)
    if (entry.error != entry.number) return false;
  return true;
}
static_assert(NumbersAreLinuxs(), "the table holds the numbers of Linux's own headers");
#endif

}  // namespace

// A linear search whose first match wins. A value without an entry comes back unchanged, so 0
// stays 0.
int LinuxErrorNumber(int error) {
  for (const LinuxNumber& entry : kLinuxNumbers)
    if (entry.error == error) return entry.number;
  return error;
}

FileFailure FailureFromErrno(int systemError) {
  // Only the reported code is translated; the switch below must test the untranslated value,
  // because its case labels are this system's constants. Where ELOOP is 32, say, 32 reaches case
  // ELOOP and the failure carries 40.
  const int error = LinuxErrorNumber(systemError);
  switch (systemError) {
    case ENOENT:
      return {kFileNotFound, "File not found"};
    // Also reached for a missing folder: OpenFailure in file_io.cpp passes ENOTDIR when ENOENT
    // came from the directory and not from the file.
    case ENOTDIR:
      return {kPathNotFound, "Path not found"};
    case EACCES:
    case EPERM:
    case EROFS:
      return {kAccessDenied, "Access denied"};
    // The code is 101 here, not Linux's 28 for ENOSPC. WriteAll also gives ENOSPC for a write that
    // makes no progress.
    case ENOSPC:
    case EDQUOT:
      return {kDiskFull, "Disk full"};
    case EISDIR:
      return {error, "Name is a directory"};
    // Saving and loading pass EINVAL for a name that holds a 0 byte.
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
    case ENOTUNIQ:
      return {error, "Several files match"};
    // ReadWholeFile turns a failed allocation into ENOMEM, so it ends here with code 203, not 12.
    case ENOMEM:
      return OutOfMemoryFailure();
    default:
      return {error, "File error"};
  }
}

FileFailure NoNumberFailure(int64_t line) {
  return {kNoNumber, "Line " + std::to_string(line) + " holds no number"};
}

FileFailure OutOfMemoryFailure() { return {kOutOfMemory, "Not enough memory"}; }

// Shares code 5 with a refused access; only the words differ.
FileFailure NotPlainFileFailure() { return {kAccessDenied, "Not a plain file"}; }

FileFailure DanglingLinkFailure() { return {kFileNotFound, "Link points nowhere"}; }

std::string FileErrorText(const FileFailure& failure) {
  // Code 101 with its words gives "Disk full (error 101)".
  return failure.what + " (error " + std::to_string(failure.code) + ")";
}

std::string FileErrorCodeText(const FileFailure& failure) {
  return "Error " + std::to_string(failure.code);
}

// Borrows ENOTUNIQ to get its words from the switch and its code, 76, from the table.
FileFailure SeveralFilesMatchFailure() { return FailureFromErrno(ENOTUNIQ); }
