// Faults of the file system for the file layer's tests: while an
// InjectedFaults lives, the layer's system calls go through it. Every call is
// counted by kind; a kind armed with Fail gives its error instead of the real
// call. The real calls come back when it goes.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <ostream>

#include "pixfile/system_calls.h"

// Kinds of calls. Open is an open without O_CREAT, Create one with it.
enum class Call {
  Open,
  Create,
  Read,
  Write,
  Sync,
  Truncate,
  Close,
  Fstat,
  Fchown,
  Fchmod,
  Rename,
  RenameNoReplace,
  Link,
  Unlink,
  Count
};
const char* CallName(Call call);
inline std::ostream& operator<<(std::ostream& os, Call call) { return os << CallName(call); }

class InjectedFaults {
 public:
  InjectedFaults();
  ~InjectedFaults();
  InjectedFaults(const InjectedFaults&) = delete;
  InjectedFaults& operator=(const InjectedFaults&) = delete;

  // The call of that kind after the next `skip` ones fails with error; more
  // than one call may be armed. A failing write puts half of what it was
  // given on the disk first, as a disk that fills up does: that write comes
  // back short, and the next one fails. A failing close still closes.
  void Fail(Call call, int error, int skip = 0);
  // Calls of that kind made so far (failed ones included).
  int Count(Call call) const { return counts_[Index(call)]; }

  // Stand-ins for a file that behaves strangely: when set, they are called
  // in place of the real read and fstat (after the faults are looked at).
  std::function<ssize_t(int fd, void* buffer, size_t count)> read;
  std::function<int(int fd, struct stat* status)> fstat;

  // Called before every call, with its kind: a test does here what another
  // process might do in the meantime.
  std::function<void(Call call)> before;

  // The one that lives now, if any.
  static InjectedFaults* current;

 private:
  struct Armed {
    int error = 0;
    bool cutShort = false;  // a write: its half is on the disk already
  };
  static size_t Index(Call call) { return static_cast<size_t>(call); }
  // Counts the call; the errno it is to fail with, or 0.
  int Take(Call call);
  friend struct FaultyCalls;

  SystemCalls saved_;
  // For each kind: the number of the call (counted from 1) that fails.
  std::array<std::map<int, Armed>, static_cast<size_t>(Call::Count)> armed_{};
  std::array<int, static_cast<size_t>(Call::Count)> counts_{};
};
