// The editor's sentences (graphics/narration.h) spoken beside the window
// by the desktop's speech server, speech-dispatcher, over its protocol
// SSIP (through libspeechd). A move goes at SSIP's priority "text", which
// the server cancels when the next sentence comes; every other sentence,
// a file error's alert too, at priority "message", which a move never cuts
// and which keeps the sentences in the order they were said.
//
// A thread of its own connects, at once, and hands the sentences over, so
// that a slow or missing server never holds the program up: Say only
// queues. Without a server, standard error says once why there is no
// speech, and the sentences are dropped. SPEECHD_ADDRESS names the server
// (unix_socket:PATH, inet_socket:HOST:PORT); without it the server of the
// session is used, started when it is installed and not running.
#pragma once

#include <memory>
#include <thread>

#include "graphics/narration.h"

class Speech {
 public:
  Speech();
  // Hands over what is still queued, for half a second at most, and
  // disconnects.
  ~Speech();
  Speech(const Speech&) = delete;
  Speech& operator=(const Speech&) = delete;

  void Say(const Sentence& sentence);

 private:
  struct Line;  // what the program and the thread share
  static void Hand(const std::shared_ptr<Line>& line);
  std::shared_ptr<Line> line_;
  std::thread thread_;
};
