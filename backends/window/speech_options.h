// When the window speaks (backends/window/speech.h): --speak and
// --no-speak on the command line, and otherwise the desktop's screen
// reader. They are the window's options: the device takes them out of the
// command line before the program reads its own.
#pragma once

enum class SpeechChoice {
  ByScreenReader,  // neither option: speak in the window while a screen reader runs
  On,              // --speak: speak, in the terminal's start-up menu too
  Off,             // --no-speak
};

// Takes --speak and --no-speak out of the options before MODE and FILE
// (the words up to the first that does not start with '-'); the last of
// them decides. argv keeps its other words in order (and its final null
// entry), argc their count.
SpeechChoice TakeSpeechOptions(int& argc, char** argv);
