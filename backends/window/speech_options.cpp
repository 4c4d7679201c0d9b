/*
 * Compacts argv in place, in one pass over the leading options that drops the two speech words and
 * moves the rest down.
 */
#include "backends/window/speech_options.h"

#include <cstring>

SpeechChoice TakeSpeechOptions(int& argc, char** argv) {
  SpeechChoice choice = SpeechChoice::ByScreenReader;
  int kept = 1;
  int word = 1;
  for (; word < argc && argv[word] != nullptr && argv[word][0] == '-'; ++word) {
    if (std::strcmp(argv[word], "--speak") == 0) {
      choice = SpeechChoice::On;
    } else if (std::strcmp(argv[word], "--no-speak") == 0) {
      choice = SpeechChoice::Off;
    } else {
      argv[kept++] = argv[word];
    }
  }
  // Runs through argc itself so the null entry moves too.
  for (; word <= argc; ++word) argv[kept++] = argv[word];
  argc = kept - 1;
  return choice;
}
