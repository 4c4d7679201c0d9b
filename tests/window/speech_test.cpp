// The window's speech without a real speech server: the options that
// choose it, and the client against the stand-in server
// (tests/e2e/speech_standin.cpp), which logs each text with the SSIP
// priority it came at.
#include <gtest/gtest.h>

#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "backends/window/speech.h"
#include "backends/window/speech_options.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

TEST(SpeechOptions, TakenFromTheOptionsBeforeModeAndFileOnly) {
  struct Case {
    std::vector<std::string> words;  // after "pixed"
    SpeechChoice choice;
    std::vector<std::string> left;
  };
  const Case cases[] = {
      {{}, SpeechChoice::ByScreenReader, {}},
      {{"v2", "CAT.PIX"}, SpeechChoice::ByScreenReader, {"v2", "CAT.PIX"}},
      {{"--speak", "v2"}, SpeechChoice::On, {"v2"}},
      {{"--no-speak", "e", "A.PIX"}, SpeechChoice::Off, {"e", "A.PIX"}},
      {{"--speak"}, SpeechChoice::On, {}},
      // In any order among the program's own options, which stay; the last
      // of the two decides.
      {{"--help", "--speak"}, SpeechChoice::On, {"--help"}},
      {{"--speak", "-x", "--no-speak", "v1"}, SpeechChoice::Off, {"-x", "v1"}},
      {{"--no-speak", "--speak", "--version"}, SpeechChoice::On, {"--version"}},
      // After MODE a word is FILE, whatever it looks like.
      {{"v2", "--speak"}, SpeechChoice::ByScreenReader, {"v2", "--speak"}},
      {{"--speakx", "--Speak"}, SpeechChoice::ByScreenReader, {"--speakx", "--Speak"}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> words{"pixed"};
    words.insert(words.end(), c.words.begin(), c.words.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int argc = static_cast<int>(argv.size()) - 1;
    const std::string shown = testing::PrintToString(c.words);
    EXPECT_EQ(TakeSpeechOptions(argc, argv.data()), c.choice) << shown;
    std::vector<std::string> left;
    for (int i = 1; i < argc; ++i) left.emplace_back(argv[i]);
    EXPECT_EQ(left, c.left) << shown;
    EXPECT_EQ(std::string(argv[0]), "pixed") << shown;
    EXPECT_EQ(argv[argc], nullptr) << shown;
  }
}

// A private folder with the stand-in server listening in it, and
// SPEECHD_ADDRESS pointing at it (or, with listen false, at a socket
// nobody listens on).
class StandIn {
 public:
  explicit StandIn(bool listen) {
    char pattern[] = "/tmp/pixed-speech.XXXXXX";
    dir_ = mkdtemp(pattern);
    socket_ = dir_ / "speech.sock";
    log_ = dir_ / "log";
    setenv("SPEECHD_ADDRESS", ("unix_socket:" + socket_.string()).c_str(), 1);
    if (!listen) return;
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string program = PIXED_SPEECH_STANDIN;
    const std::string socketPath = socket_.string();
    const std::string logPath = log_.string();
    char* args[] = {const_cast<char*>(program.c_str()), const_cast<char*>(socketPath.c_str()),
                    const_cast<char*>(logPath.c_str()), nullptr};
    if (posix_spawn(&pid_, program.c_str(), &actions, nullptr, args, environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    char line[16] = {};
    // "listening" once it takes clients.
    ssize_t got = 0;
    while (got < 10) {
      const ssize_t n = read(out[0], line + got, static_cast<size_t>(10 - got));
      if (n <= 0) break;
      got += n;
    }
    close(out[0]);
    listening_ = std::string(line, static_cast<size_t>(got)) == "listening\n";
  }
  ~StandIn() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
    unsetenv("SPEECHD_ADDRESS");
    fs::remove_all(dir_);
  }
  StandIn(const StandIn&) = delete;
  StandIn& operator=(const StandIn&) = delete;

  bool Listening() const { return listening_; }
  const fs::path& Socket() const { return socket_; }
  std::vector<std::string> Log() const {
    std::vector<std::string> lines;
    std::ifstream in(log_);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

 private:
  fs::path dir_;
  fs::path socket_;
  fs::path log_;
  pid_t pid_ = -1;
  bool listening_ = false;
};

// Every sentence reaches the server, in order, each at its priority: a
// move at "text", which the next sentence cancels, the others at
// "message", which a move never cuts; dots and line breaks arrive as said.
TEST(Speech, EverySentenceGoesToTheServerAtItsPriority) {
  StandIn server(true);
  ASSERT_TRUE(server.Listening());
  testing::internal::CaptureStderr();
  {
    Speech speech;
    speech.Say({SentenceKind::Message, "Edit picture, 4 of 6"});
    speech.Say({SentenceKind::Move, "column 2, row 1, 0 black"});
    speech.Say({SentenceKind::Move, "column 3, row 1, 4 red"});
    speech.Say({SentenceKind::Message, "3, 1 now 4 red"});
    speech.Say({SentenceKind::Alert, "BOX.PIX: File not found (error 2); nothing changed"});
    speech.Say({SentenceKind::Message, ".PIX\n.and a second line"});
  }  // hands everything over before it goes
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  const std::vector<std::string> expected = {
      "message\tEdit picture, 4 of 6",
      "text\tcolumn 2, row 1, 0 black",
      "text\tcolumn 3, row 1, 4 red",
      "message\t3, 1 now 4 red",
      "message\tBOX.PIX: File not found (error 2); nothing changed",
      "message\t.PIX\\n.and a second line",
  };
  EXPECT_EQ(server.Log(), expected);
}

// Without a server: one line on standard error saying why, and the
// sentences are dropped, however many come.
TEST(Speech, WithoutAServerSaysWhyOnce) {
  StandIn nobody(false);
  testing::internal::CaptureStderr();
  {
    Speech speech;
    for (int i = 0; i < 50; ++i) speech.Say({SentenceKind::Message, "sentence " + std::to_string(i)});
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "pixed: no speech: no speech server at " + nobody.Socket().string() + " (No such file or directory)\n");
}

}  // namespace
