/*
 * Runs a test body under another uid in a forked child and brings its text back to the parent over
 * a pipe. What the body changes in memory is lost with the child, so only its returned string and
 * its work on files last. TwoUserFolders lays out folders for such bodies, and CapturedNotes
 * gathers notes through a sink it sets and later replaces with an empty one.
 */
#include "tests/two_users.h"

#include "pixfile/file_notes.h"

#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <exception>
#include <string>

namespace fs = std::filesystem;

bool CanActAsTwoUsers() { return geteuid() == 0; }

std::string AsUser(uid_t uid, const std::function<std::string()>& what) {
  int ends[2];
  if (pipe(ends) != 0) return "no pipe for the child";
  const pid_t child = fork();
  if (child < 0) {
    close(ends[0]);
    close(ends[1]);
    return "no child process";
  }
  if (child == 0) {
    close(ends[0]);
    std::string result;
    // The uid goes last: once root is given up, the groups can no longer be changed.
    if (uid != geteuid() && (setgroups(0, nullptr) != 0 || setgid(uid) != 0 || setuid(uid) != 0)) {
      result = "could not become uid " + std::to_string(uid);
    } else {
      alarm(60);
      try {
        result = what();
      } catch (const std::exception& e) {
        result = std::string("an exception: ") + e.what();
      }
    }
    size_t done = 0;
    while (done < result.size()) {
      const ssize_t n = write(ends[1], result.data() + done, result.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    // Skips exit handlers and the flushing of stdio buffers copied from the parent.
    _exit(0);
  }
  // While the parent holds this end open, its read never meets end of file.
  close(ends[1]);
  std::string result;
  char chunk[4096];
  for (;;) {
    const ssize_t n = read(ends[0], chunk, sizeof chunk);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    result.append(chunk, static_cast<size_t>(n));
  }
  close(ends[0]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (WIFSIGNALED(status))
    return result + "the child as uid " + std::to_string(uid) + " was ended by signal " +
           std::to_string(WTERMSIG(status)) + (WTERMSIG(status) == SIGALRM ? " (it hung)" : "");
  return result;
}

TwoUserFolders::TwoUserFolders() {
  chmod(dir_.path().c_str(), 0755);
  const struct {
    const char* name;
    mode_t mode;
    uid_t owner;
  } folders[] = {{"shared", 01777, 0}, {"group", 0777, 0}, {"victim", 0700, kVictim}, {"attacker", 0700, kAttacker}};
  for (const auto& f : folders) {
    const fs::path path = dir_ / f.name;
    fs::create_directory(path);
    // Set apart from creation, since the umask would cut the mode.
    chmod(path.c_str(), f.mode);
    if (chown(path.c_str(), f.owner, f.owner) != 0) {
      // Not root: the cases that use these skip.
    }
  }
}

std::string Expect(bool ok, const std::string& what) { return ok ? std::string() : what + "\n"; }

CapturedNotes::CapturedNotes() {
  SetFileNoteSink([this](const std::string& note) { text_ += note + "\n"; });
}
CapturedNotes::~CapturedNotes() { SetFileNoteSink({}); }
