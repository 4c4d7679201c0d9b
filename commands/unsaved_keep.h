// Nothing lost on leaving: when pixed ends with changes that no save holds
// (Exit, the window closed, a break, SIGTERM or SIGHUP), the picture is
// written first, with the same safe write as a save, into the state folder
// as unsaved-YYYYMMDD-HHMMSS-NAME.PIX: the time in UTC ("-2", "-3", ...
// after it when the name is taken), then the NAME of the file the picture
// belonged to, or "untitled", with every byte but printable ASCII, and '%'
// and '/', written %XX. The folder keeps the 20 newest of these by the time
// they were written, the one just written always among them; nothing else
// in it is touched. The next start names the file once on standard error.
// Nothing is kept in a state folder that is not the user's own or that
// others may write (pixfile/state_folder.h): pixed says why instead.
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
// where, or why it could not. Gives where it was kept, or "".
std::string KeepUnsavedPicture();
// At start-up: names the file an earlier run kept, once, and how to open
// it (pixed --recover).
void TellOfKeptPicture();

// The kept picture written last (by modification time) in the user's own
// state folder, or empty when none is kept (why in reason, when the folder
// cannot be used).
std::string NewestKeptPicture(std::string& reason);
// Whether path is a kept picture of the state folder; then name is the
// NAME of the file it belonged to ("untitled" for a kept file of an
// earlier version, which did not say).
bool IsKeptPicture(const std::string& path, std::string& name);

// The clock that names the kept files; tests set their own (nullptr: the
// system's).
using KeepClock = std::time_t (*)();
void SetKeepClock(KeepClock clock);
