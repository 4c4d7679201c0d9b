/*
 * Keeps the sink and the notes already told in function statics, made at first use, so a call
 * during static initialisation works too.
 */
#include "pixfile/file_notes.h"

#include <cstdio>
#include <set>
#include <utility>

namespace {

FileNoteSink& Sink() {
  static FileNoteSink sink;
  return sink;
}

std::set<std::string>& Told() {
  static std::set<std::string> told;
  return told;
}

}  // namespace

void SetFileNoteSink(FileNoteSink sink) { Sink() = std::move(sink); }

void ForgetToldFileNotes() { Told().clear(); }

void TellFileNote(const std::string& note) {
  // The insertion fails for a repeated note.
  if (!Told().insert(note).second) return;
  if (Sink()) {
    Sink()(note);
  } else {
    std::fputs((note + "\n").c_str(), stderr);
  }
}
