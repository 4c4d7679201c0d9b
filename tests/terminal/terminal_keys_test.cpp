// Keys from the terminal: the escape sequences, raw mode and its
// restoration on a pseudo-terminal, and standard input that is no terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "backends/terminal/text_console.h"
#include "graphics/keys.h"

namespace {

// Checks terminal input at two levels. The first tests pass byte strings straight to
// DecodeTerminalKey and TerminalSequenceComplete; the rest call TerminalWaitKey on a real
// descriptor put in place of standard input, first a pipe and then the slave side of a
// pseudo-terminal. There a second thread types on the master side while the test's own thread
// waits for the key. Keys are appended to the caller's string, so one string can gather several
// reads.
struct SequenceRow {
  std::string bytes;
  std::string keys;  // empty: no key
  bool breakRequest = false;
};

TEST(TerminalKeys, SequencesDecode) {
  const std::string up = Extended(scan::Up);
  // Some literals are split, as in "\x1b" "b", because a hex escape takes every hex digit after it
  // and would swallow the b.
  const SequenceRow rows[] = {
      {"a", "a"},
      {"H", "H"},
      {"\r", "\r"},
      {"\x7f", "\b"},  // the Backspace key of most terminals
      {"\b", "\b"},
      {"\t", "\t"},
      {"\x01", "\x01"},
      {std::string(1, 3), "", true},  // Ctrl+C
      {"\x1b", "\x1b"},               // a lone Esc
      {"\x1b\x1b", "\x1b"},
      {"\x1b[A", up},
      {"\x1bOA", up},
      {"\x1b[1;5A", up},  // modifiers make no difference
      {"\x1b[B", Extended(scan::Down)},
      {"\x1b[C", Extended(scan::Right)},
      {"\x1b[D", Extended(scan::Left)},
      {"\x1b[H", Extended(scan::Home)},
      {"\x1b[F", Extended(scan::End)},
      {"\x1bOH", Extended(scan::Home)},
      {"\x1b[1~", Extended(scan::Home)},
      {"\x1b[7~", Extended(scan::Home)},
      {"\x1b[2~", Extended(scan::Insert)},
      {"\x1b[3~", Extended(scan::Delete)},
      {"\x1b[4~", Extended(scan::End)},
      {"\x1b[5~", Extended(scan::PgUp)},
      {"\x1b[6~", Extended(scan::PgDn)},
      {"\x1bOP", Extended(scan::F1)},
      {"\x1bOS", Extended(scan::F4)},
      {"\x1b[[A", Extended(scan::F1)},
      {"\x1b[[E", Extended(scan::F5)},
      {"\x1b[11~", Extended(scan::F1)},
      {"\x1b[15~", Extended(scan::F5)},
      {"\x1b[17~", Extended(scan::F6)},
      {"\x1b[21~", Extended(scan::F10)},
      {"\x1b[23~", Extended(scan::F11)},
      {"\x1b[24~", Extended(scan::F12)},
      {"\x1b[15;2~", Extended(scan::F5)},
      {"\x1b" "b", Extended(48)},  // Alt+B
      {"\x1b" "1", Extended(char(120))},
      {"\x1bOk", "+"},  // keypad in application mode
      {"\x1bOm", "-"},
      {"\x1bOq", "1"},
      {"\x1bOM", "\r"},
      {"\x1b[99~", ""},  // unknown sequences give no key
      {"\x1b[Z", ""},
      {"\x1b=", ""},
  };
  for (const SequenceRow& row : rows) {
    // Set afresh for each row, so the true left by the Ctrl+C row cannot carry over into the next.
    bool breakRequest = false;
    EXPECT_EQ(DecodeTerminalKey(row.bytes, breakRequest), row.keys) << testing::PrintToString(row.bytes);
    EXPECT_EQ(breakRequest, row.breakRequest) << testing::PrintToString(row.bytes);
  }
}

TEST(TerminalKeys, SequenceEnds) {
  EXPECT_FALSE(TerminalSequenceComplete("\x1b"));
  EXPECT_FALSE(TerminalSequenceComplete("\x1b["));
  EXPECT_FALSE(TerminalSequenceComplete("\x1b[1;5"));
  EXPECT_FALSE(TerminalSequenceComplete("\x1bO"));
  // A second [ does not end the sequence, though other characters in that place do: the function
  // keys sent as \x1b[[A still need their letter.
  EXPECT_FALSE(TerminalSequenceComplete("\x1b[["));
  EXPECT_TRUE(TerminalSequenceComplete("\x1b[1;5A"));
  EXPECT_TRUE(TerminalSequenceComplete("\x1b[15~"));
  EXPECT_TRUE(TerminalSequenceComplete("\x1bOP"));
  EXPECT_TRUE(TerminalSequenceComplete("\x1b[[A"));
  EXPECT_TRUE(TerminalSequenceComplete("\x1bx"));
}

// Standard input replaced by another descriptor for the test's length.
class StdinFrom {
 public:
  // The duplicate keeps the old standard input open, since dup2 closes what descriptor 0 held.
  explicit StdinFrom(int fd) : saved_(dup(STDIN_FILENO)) { dup2(fd, STDIN_FILENO); }
  ~StdinFrom() {
    dup2(saved_, STDIN_FILENO);
    close(saved_);
  }
  // A copy would restore and close the same saved descriptor twice.
  StdinFrom(const StdinFrom&) = delete;
  StdinFrom& operator=(const StdinFrom&) = delete;

 private:
  int saved_;
};

TEST(TerminalKeys, PipedInputIsTakenAsItComesAndItsEndIsABreak) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string bytes = "a\x1b[A\n";
  ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  // With the only write end closed, a read after the last byte meets the end of input instead of
  // blocking.
  close(fds[1]);
  StdinFrom input(fds[0]);
  std::string keys;
  // One wait for each of the five bytes: the cursor sequence is not decoded here but comes through
  // as three separate bytes. A wait that took more than one would leave a later one at the end of
  // input, and it would fail.
  for (size_t i = 0; i < bytes.size(); ++i) ASSERT_TRUE(TerminalWaitKey(keys));
  EXPECT_EQ(keys, bytes);
  EXPECT_FALSE(TerminalWaitKey(keys));
  close(fds[0]);
}

class PseudoTerminal : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(openpty(&master_, &slave_, nullptr, nullptr, nullptr), 0);
    // Taken before any key is read, as the mode that ExpectRestored compares with.
    ASSERT_EQ(tcgetattr(slave_, &before_), 0);
    input_ = std::make_unique<StdinFrom>(slave_);
  }
  void TearDown() override {
    // Puts the real standard input back first, so descriptor 0 no longer refers to the terminal
    // when it is closed.
    input_.reset();
    close(slave_);
    close(master_);
  }
  // Bytes written to the master arrive as typed input on the slave.
  void Type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Types the byte groups once the terminal is in raw mode (as a person
  // types while the program waits), one read of a key for the whole.
  bool ReadTyped(std::vector<std::string> groups, std::string& keys) {
    std::thread typist([&] {
      // Bytes typed before raw mode would be echoed and held back until Enter. The wait gives up
      // after 2000 tries of 1 ms, about two seconds, and types anyway.
      for (int i = 0; i < 2000; ++i) {
        struct termios now {};
        if (tcgetattr(slave_, &now) == 0 && (now.c_lflag & ICANON) == 0) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      for (size_t i = 0; i < groups.size(); ++i) {
        // The pause makes the groups arrive apart, so the reader can meet an unfinished sequence.
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        Type(groups[i]);
      }
    });
    const bool ok = TerminalWaitKey(keys);
    // The thread uses groups by reference, so it must end before this function returns.
    typist.join();
    return ok;
  }
  // The terminal's mode is back as it was, and nothing was echoed.
  void ExpectRestored() {
    struct termios after {};
    ASSERT_EQ(tcgetattr(slave_, &after), 0);
    EXPECT_EQ(after.c_lflag, before_.c_lflag);
    EXPECT_EQ(after.c_iflag, before_.c_iflag);
    // Equal flags alone would also pass if the terminal had started without echo or line mode;
    // these two checks rule that out.
    EXPECT_NE(after.c_lflag & ECHO, 0u);
    EXPECT_NE(after.c_lflag & ICANON, 0u);
    // Echoed characters would become readable on the master, so 20 ms with nothing to read means
    // no echo.
    struct pollfd fd {master_, POLLIN, 0};
    EXPECT_EQ(poll(&fd, 1, 20), 0) << "the key was echoed";
  }

  int master_ = -1;
  int slave_ = -1;
  struct termios before_ {};
  std::unique_ptr<StdinFrom> input_;
};

TEST_F(PseudoTerminal, ReadsAKeyWithoutEnterOrEchoAndRestoresTheMode) {
  std::string keys;
  ASSERT_TRUE(ReadTyped({"b"}, keys));
  EXPECT_EQ(keys, "b");
  ExpectRestored();
}

TEST_F(PseudoTerminal, CursorKeyAndLoneEsc) {
  std::string keys;
  ASSERT_TRUE(ReadTyped({"\x1b[B"}, keys));
  // The Esc read must end though no further byte comes. The \r is typed only after it has
  // returned, so the two cannot join into one sequence.
  ASSERT_TRUE(ReadTyped({"\x1b"}, keys));
  ASSERT_TRUE(ReadTyped({"\r"}, keys));
  EXPECT_EQ(keys, Extended(scan::Down) + "\x1b\r");
  ExpectRestored();
}

TEST_F(PseudoTerminal, SequenceSplitAcrossWritesIsOneKey) {
  std::string keys;
  ASSERT_TRUE(ReadTyped({"\x1b[", "24~"}, keys));
  EXPECT_EQ(keys, Extended(scan::F12));
}

TEST_F(PseudoTerminal, CtrlCIsABreakAndRestoresTheMode) {
  std::string keys;
  EXPECT_FALSE(ReadTyped({std::string(1, 3)}, keys));
  EXPECT_EQ(keys, "");
  ExpectRestored();
}

TEST_F(PseudoTerminal, UnknownSequenceIsSkipped) {
  std::string keys;
  // Both arrive in one write. The unknown sequence gives no key, so the same wait must go on to
  // the x rather than return with nothing.
  ASSERT_TRUE(ReadTyped({"\x1b[99~x"}, keys));
  EXPECT_EQ(keys, "x");
  ExpectRestored();
}

}  // namespace
