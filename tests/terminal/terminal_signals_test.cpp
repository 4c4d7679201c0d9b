// Signals while a key is read in raw mode: the terminal is put back before
// a signal ends the program or stops it, raw mode comes back when it goes
// on, and signals that are ignored or handled stay so. Each case runs the
// key read in a child process on a pseudo-terminal.
#include <gtest/gtest.h>

#include <poll.h>
#include <pty.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "backends/terminal/text_console.h"

namespace {

// The signals whose default action ends a program, that a program can catch.
std::vector<int> EndingSignals() {
  std::vector<int> signals = {SIGHUP,  SIGINT,    SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,
                              SIGBUS,  SIGFPE,    SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE,
                              SIGALRM, SIGTERM,   SIGSTKFLT, SIGXCPU, SIGXFSZ, SIGVTALRM,
                              SIGPROF, SIGPOLL,   SIGPWR,  SIGSYS};
  for (int sig : {SIGRTMIN, SIGRTMIN + 1, SIGRTMAX - 1, SIGRTMAX}) signals.push_back(sig);
  return signals;
}

volatile std::sig_atomic_t ownHandlerRan = 0;
void OwnHandler(int) { ownHandlerRan = 1; }

class RawModeSignals : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    ASSERT_EQ(tcgetattr(slave_, &before_), 0);
    ASSERT_EQ(pipe(result_), 0);
  }
  void TearDown() override {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    for (int fd : {master_, slave_, result_[0], result_[1]}) close(fd);
  }

  // A child in a process group of its own, with the signals as a program
  // finds them at its start (then prepare's changes), reads one key from
  // the pseudo-terminal and reports it; exit code 0 after a key, 3 after a
  // break.
  void StartReader(void (*prepare)() = nullptr) {
    child_ = fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      // A session of its own leaves its process group orphaned: no shell
      // controls it, and the system drops a stop sent to it.
      if (orphaned_) {
        setsid();
      } else {
        setpgid(0, 0);
      }
      prctl(PR_SET_DUMPABLE, 0);  // no core files from the faults sent
      for (int sig : EndingSignals()) signal(sig, SIG_DFL);
      signal(SIGTSTP, SIG_DFL);
      signal(SIGCONT, SIG_DFL);
      if (prepare != nullptr) prepare();
      close(master_);  // the terminal hangs up when the test ends
      dup2(slave_, STDIN_FILENO);
      if (colours_) {
        dup2(slave_, STDOUT_FILENO);
        TerminalColour(15);
      }
      std::string keys;
      const bool ok = TerminalWaitKey(keys);
      if (ownHandlerRan) keys += "(handled)";
      const ssize_t n = write(result_[1], keys.data(), keys.size());
      _exit(ok && n == static_cast<ssize_t>(keys.size()) ? 0 : 3);
    }
    close(result_[1]);
    result_[1] = -1;
  }

  bool Raw() {
    struct termios now {};
    return tcgetattr(slave_, &now) == 0 && (now.c_lflag & (ICANON | ECHO)) == 0;
  }
  // Waits until the terminal is (or is no longer) in raw mode.
  bool WaitRaw(bool raw) {
    for (int i = 0; i < 2000; ++i) {
      if (Raw() == raw) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
  }
  void ExpectMode(const struct termios& mode) {
    struct termios now {};
    ASSERT_EQ(tcgetattr(slave_, &now), 0);
    EXPECT_EQ(now.c_lflag, mode.c_lflag);
    EXPECT_EQ(now.c_iflag, mode.c_iflag);
  }
  void Type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // The child's status once it has ended (or stopped, with options).
  // A child still waiting after 5 s is ended, and that is a failure.
  int Wait(int options = 0) {
    int status = 0;
    pid_t got = 0;
    for (int i = 0; i < 5000 && got == 0; ++i) {
      got = waitpid(child_, &status, options | WNOHANG);
      if (got == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (got == 0) {
      ADD_FAILURE() << "the child did not end" << ((options & WUNTRACED) != 0 ? " or stop" : "");
      kill(child_, SIGKILL);
      got = waitpid(child_, &status, 0);
    }
    EXPECT_EQ(got, child_);
    if (!WIFSTOPPED(status) && !WIFCONTINUED(status)) child_ = -1;
    return status;
  }
  std::string Result() {
    std::string keys;
    char buffer[64];
    ssize_t n;
    while ((n = read(result_[0], buffer, sizeof buffer)) > 0) keys.append(buffer, static_cast<size_t>(n));
    return keys;
  }
  bool Echoed() {
    struct pollfd fd {master_, POLLIN, 0};
    return poll(&fd, 1, 20) > 0;
  }
  // What the child wrote to the terminal so far.
  std::string Shown() {
    std::string text;
    char buffer[256];
    struct pollfd fd {master_, POLLIN, 0};
    while (poll(&fd, 1, 20) > 0) {
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      text.append(buffer, static_cast<size_t>(n));
    }
    return text;
  }

  int master_ = -1;
  int slave_ = -1;
  int result_[2] = {-1, -1};
  pid_t child_ = -1;
  bool colours_ = false;  // the child writes to the terminal and sets a colour
  bool orphaned_ = false;
  struct termios before_ {};
};

TEST_F(RawModeSignals, EverySignalThatEndsTheProgramPutsTheTerminalBackFirst) {
  for (int sig : EndingSignals()) {
    SCOPED_TRACE(std::string("signal ") + std::to_string(sig) + " (" + strsignal(sig) + ")");
    StartReader();
    ASSERT_TRUE(WaitRaw(true));
    ASSERT_EQ(kill(child_, sig), 0);
    const int status = Wait();
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(WTERMSIG(status), sig);  // ended as the signal ends a program
    ExpectMode(before_);
    EXPECT_FALSE(Echoed());
    TearDown();
    SetUp();
  }
}

TEST_F(RawModeSignals, AnEndingSignalAlsoPutsBackTheTerminalsColours) {
  colours_ = true;
  StartReader();
  ASSERT_TRUE(WaitRaw(true));
  EXPECT_EQ(Shown(), "\x1b[97m");  // white
  ASSERT_EQ(kill(child_, SIGTERM), 0);
  const int status = Wait();
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(Shown(), "\x1b[0m");
  ExpectMode(before_);
}

TEST_F(RawModeSignals, IgnoredAndHandledSignalsStaySo) {
  struct Row {
    const char* name;
    void (*prepare)();
    int sig;
    std::string keys;
  };
  const Row rows[] = {
      {"ignored hang-up (nohup)", [] { signal(SIGHUP, SIG_IGN); }, SIGHUP, "x"},
      {"ignored SIGPIPE", [] { signal(SIGPIPE, SIG_IGN); }, SIGPIPE, "x"},
      {"a handler of the program's own", [] { signal(SIGUSR1, OwnHandler); }, SIGUSR1, "x(handled)"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    StartReader(row.prepare);
    ASSERT_TRUE(WaitRaw(true));
    ASSERT_EQ(kill(child_, row.sig), 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(Raw());  // still reading, in raw mode
    Type("x");
    const int status = Wait();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Result(), row.keys);
    ExpectMode(before_);
    TearDown();
    SetUp();
  }
}

// SIGTSTP puts the terminal back and stops; SIGSTOP cannot be caught and
// leaves raw mode, which the shell then replaces with its own mode. Either
// way SIGCONT enters raw mode again: a key counts without Enter and is not
// echoed.
TEST_F(RawModeSignals, StopPutsTheTerminalBackAndContinuingEntersRawModeAgain) {
  for (int stop : {SIGTSTP, SIGSTOP}) {
    SCOPED_TRACE(strsignal(stop));
    StartReader();
    ASSERT_TRUE(WaitRaw(true));
    ASSERT_EQ(kill(child_, stop), 0);
    int status = Wait(WUNTRACED);
    ASSERT_TRUE(WIFSTOPPED(status)) << "status " << status;
    EXPECT_EQ(WSTOPSIG(status), stop);
    if (stop == SIGTSTP) ExpectMode(before_);
    ASSERT_EQ(tcsetattr(slave_, TCSANOW, &before_), 0);  // the shell's own mode
    ASSERT_EQ(kill(child_, SIGCONT), 0);
    ASSERT_TRUE(WaitRaw(true)) << "raw mode did not come back";
    Type("x");
    status = Wait();
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(Result(), "x");
    EXPECT_FALSE(Echoed());
    ExpectMode(before_);
    TearDown();
    SetUp();
  }
}

// Where the system drops the stop, raw mode stays, and a key still counts.
TEST_F(RawModeSignals, AStopTheSystemDropsLeavesRawMode) {
  orphaned_ = true;
  StartReader();
  ASSERT_TRUE(WaitRaw(true));
  ASSERT_EQ(kill(child_, SIGTSTP), 0);
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  int status = 0;
  EXPECT_EQ(waitpid(child_, &status, WNOHANG | WUNTRACED), 0);  // still running
  EXPECT_TRUE(Raw());
  Type("x");
  status = Wait();
  ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
  EXPECT_EQ(Result(), "x");
  EXPECT_FALSE(Echoed());
  ExpectMode(before_);
}

// A second stop after the first is put back the same way.
TEST_F(RawModeSignals, EveryStopIsPutBack) {
  StartReader();
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(WaitRaw(true));
    ASSERT_EQ(kill(child_, SIGTSTP), 0);
    const int status = Wait(WUNTRACED);
    ASSERT_TRUE(WIFSTOPPED(status));
    ExpectMode(before_);
    ASSERT_EQ(kill(child_, SIGCONT), 0);
  }
  ASSERT_TRUE(WaitRaw(true));
  Type("y");
  const int status = Wait();
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(Result(), "y");
}

}  // namespace
