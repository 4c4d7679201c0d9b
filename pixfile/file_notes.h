// What the file layer tells the user beside a load or a save: a backup it
// would not put back, a state folder it would not use. The program chooses
// where a note goes (pixed to its standard error, pixconv to its error
// stream), each note said once for the whole run.
#pragma once

#include <functional>
#include <string>

// Where notes go: a line of plain words, without the program's name or a
// line end. Empty: to standard error as "NOTE\n".
using FileNoteSink = std::function<void(const std::string& note)>;
void SetFileNoteSink(FileNoteSink sink);

// Hands note to the sink, unless the same note was handed on before in this
// run.
void TellFileNote(const std::string& note);

// Forgets which notes were said: for a fuzzer that starts over in one
// process.
void ForgetToldFileNotes();
