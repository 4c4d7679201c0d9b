// Two local users for the cases about files that one user plants for
// another: the suite, run as root, acts as each of them in a child process
// (the victim uid 65534, as unprivileged.PermissionCases runs the suite, and
// the attacker uid 65533). Run as anyone else, those cases are skipped and
// say so.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/harness.h"

constexpr uid_t kVictim = 65534;
constexpr uid_t kAttacker = 65533;

// Whether the suite can act as other users.
bool CanActAsTwoUsers();
#define SKIP_UNLESS_TWO_USERS()                                                                  \
  if (!CanActAsTwoUsers())                                                                       \
  GTEST_SKIP() << "needs root to act as the victim (uid 65534) and the attacker (uid 65533)"

// Runs what as the user uid (its group the same number, no other groups) in
// a child process, and returns what it returned: empty when all was well,
// else what went wrong. A child that could not become the user, or that did
// not end by itself within a minute (a read that hangs), gives a text that
// says so. With the suite's own uid the child stays that user.
std::string AsUser(uid_t uid, const std::function<std::string()>& what);

// A fresh folder that both users may enter, holding "shared", a folder that
// everyone may write and only a file's owner may remove it from (as /tmp),
// "group", one that everyone may write without that (a group's folder, where
// links in it are followed), and "victim" and "attacker", each user's own.
class TwoUserFolders {
 public:
  TwoUserFolders();
  std::filesystem::path shared() const { return dir_ / "shared"; }
  std::filesystem::path group() const { return dir_ / "group"; }
  std::filesystem::path victim() const { return dir_ / "victim"; }
  std::filesystem::path attacker() const { return dir_ / "attacker"; }

 private:
  TempDir dir_;
};

// "" when ok, else what failed, and a line end: for the bodies run by
// AsUser.
std::string Expect(bool ok, const std::string& what);

// The notes of the file layer (pixfile/file_notes.h) handed on while it
// lives, a line each.
class CapturedNotes {
 public:
  CapturedNotes();
  ~CapturedNotes();
  CapturedNotes(const CapturedNotes&) = delete;
  CapturedNotes& operator=(const CapturedNotes&) = delete;
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};
