/*
 * Puts a layer of functions between the file code and the system calls, so that a chosen call can
 * fail with a chosen errno. The constructor saves the global table systemCalls and fills it with
 * the functions of FaultyCalls; the destructor puts the saved table back. Each function reaches
 * the living object through current, lets Take count the call and look for an armed fault, and
 * otherwise passes the call on to the saved table. Write and close differ, since their faults also
 * do real work.
 */
#include "tests/injected_faults.h"

#include <fcntl.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <type_traits>

// The table holds plain function pointers, which cannot carry an object; its entries find theirs
// here.
InjectedFaults* InjectedFaults::current = nullptr;

const char* CallName(Call call) {
  // In the order of Call. The assertion below checks the number of names, not their order.
  static const char* const kNames[] = {"open",  "create", "read",   "write",  "fsync",
                                       "ftruncate", "close",  "fstat",  "fchown", "fchmod",
                                       "rename", "renameNoReplace", "link", "unlink"};
  static_assert(sizeof kNames / sizeof kNames[0] == static_cast<size_t>(Call::Count));
  return kNames[static_cast<size_t>(call)];
}

int InjectedFaults::Take(Call call) {
  // Runs before the count goes up, so Count does not yet include this call inside the hook.
  if (before) before(call);
  const int number = ++counts_[Index(call)];
  auto& armed = armed_[Index(call)];
  const auto it = armed.find(number);
  if (it == armed.end()) return 0;
  const int error = it->second.error;
  // A fault strikes once; later calls of the kind go through unless they are armed themselves.
  armed.erase(it);
  return error;
}

// The table's entries: each asks the living InjectedFaults, then makes the
// call that was in place before it.
struct FaultyCalls {
  static InjectedFaults& F() { return *InjectedFaults::current; }
  static const SystemCalls& Real() { return F().saved_; }

  static int Open(const char* path, int flags, mode_t mode) {
    if (const int error = F().Take((flags & O_CREAT) != 0 ? Call::Create : Call::Open)) {
      errno = error;
      return -1;
    }
    return Real().open(path, flags, mode);
  }
  static ssize_t Read(int fd, void* buffer, size_t count) {
    if (const int error = F().Take(Call::Read)) {
      errno = error;
      return -1;
    }
    return F().read ? F().read(fd, buffer, count) : Real().read(fd, buffer, count);
  }
  static ssize_t Write(int fd, const void* buffer, size_t count) {
    InjectedFaults& f = F();
    auto& armed = f.armed_[InjectedFaults::Index(Call::Write)];
    const int number = f.Count(Call::Write) + 1;
    // With the first write armed and 100 bytes given, 50 are written and returned as a short
    // count, and write 2 is armed with cutShort, so it fails without writing. A single byte has no
    // half and fails at once.
    if (const auto it = armed.find(number); it != armed.end() && !it->second.cutShort && count > 1) {
      if (f.before) f.before(Call::Write);
      // Half of it now; the next write fails.
      const int error = it->second.error;
      armed.erase(it);
      armed[number + 1] = {error, true};
      // Counted by hand, as this path does not go through Take.
      ++f.counts_[InjectedFaults::Index(Call::Write)];
      return Real().write(fd, buffer, count / 2);
    }
    if (const int error = f.Take(Call::Write)) {
      errno = error;
      return -1;
    }
    return Real().write(fd, buffer, count);
  }
  // type_identity_t keeps args out of deduction: the types come from the real function alone, and
  // the arguments convert to them.
  template <Call kind, typename... Args>
  static int Plain(int (*real)(Args...), std::type_identity_t<Args>... args) {
    if (const int error = F().Take(kind)) {
      errno = error;
      return -1;
    }
    return real(args...);
  }
  static int Fsync(int fd) { return Plain<Call::Sync>(Real().fsync, fd); }
  static int Ftruncate(int fd, off_t length) { return Plain<Call::Truncate>(Real().ftruncate, fd, length); }
  static int Close(int fd) {
    if (const int error = F().Take(Call::Close)) {
      // Closes for real, so that the descriptor does not leak; errno is set afterwards because
      // this call may change it.
      Real().close(fd);
      errno = error;
      return -1;
    }
    return Real().close(fd);
  }
  static int Fstat(int fd, struct stat* status) {
    if (const int error = F().Take(Call::Fstat)) {
      errno = error;
      return -1;
    }
    return F().fstat ? F().fstat(fd, status) : Real().fstat(fd, status);
  }
  static int Fchown(int fd, uid_t owner, gid_t group) {
    return Plain<Call::Fchown>(Real().fchown, fd, owner, group);
  }
  static int Fchmod(int fd, mode_t mode) { return Plain<Call::Fchmod>(Real().fchmod, fd, mode); }
  static int Rename(const char* from, const char* to) { return Plain<Call::Rename>(Real().rename, from, to); }
  static int RenameNoReplace(const char* from, const char* to) {
    return Plain<Call::RenameNoReplace>(Real().renameNoReplace, from, to);
  }
  static int Link(const char* from, const char* to) { return Plain<Call::Link>(Real().link, from, to); }
  static int Unlink(const char* path) { return Plain<Call::Unlink>(Real().unlink, path); }
};

InjectedFaults::InjectedFaults() : saved_(systemCalls) {
  // A second object would save the first one's entries as the real calls, and they would then call
  // themselves without end.
  if (current != nullptr) {
    std::fputs("InjectedFaults: only one at a time\n", stderr);
    std::abort();
  }
  current = this;
  SystemCalls calls = saved_;
  calls.open = FaultyCalls::Open;
  calls.read = FaultyCalls::Read;
  calls.write = FaultyCalls::Write;
  calls.fsync = FaultyCalls::Fsync;
  calls.ftruncate = FaultyCalls::Ftruncate;
  calls.close = FaultyCalls::Close;
  calls.fstat = FaultyCalls::Fstat;
  calls.fchown = FaultyCalls::Fchown;
  calls.fchmod = FaultyCalls::Fchmod;
  calls.rename = FaultyCalls::Rename;
  calls.renameNoReplace = FaultyCalls::RenameNoReplace;
  calls.link = FaultyCalls::Link;
  calls.unlink = FaultyCalls::Unlink;
  systemCalls = calls;
}

InjectedFaults::~InjectedFaults() {
  // The table goes back first, as its entries dereference current.
  systemCalls = saved_;
  current = nullptr;
}

void InjectedFaults::Fail(Call call, int error, int skip) {
  // Counted from now: after 2 calls, a skip of 1 arms number 4, so the third passes and the fourth
  // fails.
  armed_[Index(call)][Count(call) + skip + 1] = {error, false};
}
