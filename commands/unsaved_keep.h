// Nothing lost on leaving: when pixed ends with changes that no save holds
// (Exit, the window closed, a break, SIGTERM or SIGHUP), the picture is
// written first, with the same safe write as a save, into the state folder
// as unsaved-YYYYMMDD-HHMMSS.PIX (local time; "-2", "-3", ... when the name
// is taken). The folder keeps the 20 newest of these; nothing else in it is
// touched. The next start names the file once on standard error.
//
// Where files live in memory (the browser page), the picture goes to the
// lasting storage instead, as UNSAVED1.PIX to UNSAVED9.PIX (the oldest
// replaced), beside the pictures that "Load picture" opens.
#pragma once

#include <ctime>
#include <string>

constexpr int kKeptUnsavedFiles = 20;
constexpr int kKeptUnsavedInStorage = 9;

// Keeps the picture when it differs from its file; says on standard error
// where, or why it could not.
void KeepUnsavedPicture();
// At start-up: names the file an earlier run kept, once.
void TellOfKeptPicture();

// The clock that names the kept files; tests set their own (nullptr: the
// system's).
using KeepClock = std::time_t (*)();
void SetKeepClock(KeepClock clock);
