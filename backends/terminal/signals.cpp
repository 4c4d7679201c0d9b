#include "backends/terminal/signals.h"

#include <unistd.h>

#include <cerrno>
#include <csignal>

namespace {

// Everything the handlers read: set before they are installed, and only
// flags change while they may run.
struct termios cookedMode;
struct termios rawMode;
volatile std::sig_atomic_t rawWanted = 0;   // between EnterRawMode and LeaveRawMode
volatile std::sig_atomic_t rawApplied = 0;  // the terminal may be in raw mode now
volatile std::sig_atomic_t coloursChanged = 0;
volatile std::sig_atomic_t hangUp = 0;

// What a signal did before it was taken over here.
struct Taken {
  struct sigaction previous;
  bool taken;
};
Taken rawTaken[NSIG];  // by raw mode
Taken hangUpTaken;     // SIGHUP, while the window is open

int endingSignals[NSIG];
int endingCount = 0;

void FindEndingSignals() {
  if (endingCount > 0) return;
  static const int kFixed[] = {
      SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP,   SIGABRT, SIGBUS,  SIGFPE,
      SIGUSR1, SIGSEGV, SIGUSR2, SIGPIPE, SIGALRM,   SIGTERM,
#ifdef SIGSTKFLT
      SIGSTKFLT,
#endif
      SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL,
#ifdef SIGPWR
      SIGPWR,
#endif
      SIGSYS};
  for (const int sig : kFixed) endingSignals[endingCount++] = sig;
  // The real-time signals the C library leaves to programs.
  for (int sig = SIGRTMIN; sig <= SIGRTMAX && endingCount < NSIG; ++sig) {
    endingSignals[endingCount++] = sig;
  }
}

// A process in the background may not change the terminal: the foreground
// job owns it then. Without job control on it, nobody else does.
bool MayChangeTerminal() {
  const pid_t foreground = tcgetpgrp(STDIN_FILENO);
  return foreground == -1 || foreground == getpgrp();
}

void PutBackCooked() {
  if (rawApplied && MayChangeTerminal()) {
    tcsetattr(STDIN_FILENO, TCSANOW, &cookedMode);
    rawApplied = 0;
  }
}

void EnterRaw() {
  if (rawWanted && MayChangeTerminal()) {
    rawApplied = 1;
    tcsetattr(STDIN_FILENO, TCSANOW, &rawMode);
  }
}

void RestoreDefaultAction(int sig) {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
}

// Every other signal is blocked in here, and so is this one: raised again
// with its default action, it ends the program as soon as the handler
// returns (a fault recurs at once and ends it the same way).
void OnEndingSignal(int sig) {
  PutBackCooked();
  if (coloursChanged) {
    static const char kReset[] = "\x1b[0m";
    const ssize_t written = write(STDOUT_FILENO, kReset, sizeof kReset - 1);
    static_cast<void>(written);
  }
  RestoreDefaultAction(sig);
  raise(sig);
}

// Stops the program as the signal's default action does, with the terminal
// put back; the signal raised again waits, blocked, until it is let through.
void OnStop(int sig) {
  const int savedErrno = errno;
  PutBackCooked();
  RestoreDefaultAction(sig);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, sig);
  raise(sig);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);  // the program stops here
  // Continued, or never stopped: the system drops the stop of a process
  // group that no shell controls (an orphaned one).
  EnterRaw();
  sigprocmask(SIG_BLOCK, &only, nullptr);
  struct sigaction action {};
  action.sa_handler = OnStop;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(sig, &action, nullptr);
  errno = savedErrno;
}

// Also after a stop that could not be caught (SIGSTOP): the shell has set
// its own mode meanwhile.
void OnContinue(int) {
  const int savedErrno = errno;
  EnterRaw();
  errno = savedErrno;
}

// Only noted: the window device looks before each wait for the window's
// events, and a hang-up that comes during that wait ends it.
void OnHangUp(int) { hangUp = 1; }

// Installs handler for sig unless the signal is ignored or handled already.
void Take(int sig, void (*handler)(int), bool blockAll, Taken& slot) {
  if (slot.taken) return;
  struct sigaction now {};
  if (sigaction(sig, nullptr, &now) != 0) return;
  const bool byDefault = (now.sa_flags & SA_SIGINFO) == 0 && now.sa_handler == SIG_DFL;
  if (!byDefault) return;
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = blockAll ? 0 : SA_RESTART;
  if (blockAll) {
    sigfillset(&action.sa_mask);
  } else {
    sigemptyset(&action.sa_mask);
  }
  if (sigaction(sig, &action, &slot.previous) == 0) slot.taken = true;
}

void GiveBack(int sig, Taken& slot) {
  if (!slot.taken) return;
  sigaction(sig, &slot.previous, nullptr);
  slot.taken = false;
}

void TakeForRawMode(int sig, void (*handler)(int), bool blockAll) {
  if (sig > 0 && sig < NSIG) Take(sig, handler, blockAll, rawTaken[sig]);
}

void GiveBackFromRawMode() {
  for (int sig = 1; sig < NSIG; ++sig) GiveBack(sig, rawTaken[sig]);
}

}  // namespace

bool EnterRawMode(const struct termios& cooked, const struct termios& raw) {
  FindEndingSignals();
  cookedMode = cooked;
  rawMode = raw;
  for (int i = 0; i < endingCount; ++i) TakeForRawMode(endingSignals[i], OnEndingSignal, true);
  TakeForRawMode(SIGTSTP, OnStop, false);
  TakeForRawMode(SIGCONT, OnContinue, false);
  rawWanted = 1;
  rawApplied = 1;
  if (tcsetattr(STDIN_FILENO, TCSANOW, &rawMode) == 0) return true;
  rawWanted = 0;
  rawApplied = 0;
  GiveBackFromRawMode();
  return false;
}

void LeaveRawMode() {
  rawWanted = 0;
  if (MayChangeTerminal()) tcsetattr(STDIN_FILENO, TCSANOW, &cookedMode);
  rawApplied = 0;
  GiveBackFromRawMode();
}

void TerminalColoursChanged(bool changed) { coloursChanged = changed ? 1 : 0; }

void CatchHangUp() { Take(SIGHUP, OnHangUp, false, hangUpTaken); }
void ReleaseHangUp() { GiveBack(SIGHUP, hangUpTaken); }
bool HangUpCaught() { return hangUp != 0; }
