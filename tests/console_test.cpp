// What the console hands on: the screen to the device before every wait
// (the headless device checks it at each key wait), and the progress trace
// that the window rigs wait on.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "graphics/console.h"
#include "graphics/drawing.h"
#include "graphics/framebuffer.h"
#include "program/main_menu.h"
#include "tests/harness.h"

namespace {

// A pipe that the console traces into for as long as it lives. Neither end
// blocks: a trace the test does not read never stops a later test.
class TracePipe {
 public:
  TracePipe() {
    EXPECT_EQ(pipe(fds_), 0);
    fcntl(fds_[0], F_SETFL, O_NONBLOCK);
    fcntl(fds_[1], F_SETFL, O_NONBLOCK);
    SetTraceDescriptor(fds_[1]);
  }
  ~TracePipe() {
    SetTraceDescriptor(-1);
    close(fds_[0]);
    close(fds_[1]);
  }
  TracePipe(const TracePipe&) = delete;
  TracePipe& operator=(const TracePipe&) = delete;

  std::string Text() const {
    std::string text;
    char buffer[4096];
    for (ssize_t n; (n = read(fds_[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    return text;
  }

 private:
  int fds_[2] = {-1, -1};
};

// The trace lines written while the program runs keys.
std::vector<std::string> TraceOf(const std::vector<std::string>& args, const std::string& keys) {
  std::string text;
  {
    TracePipe pipe;
    auto run = RunPixed(args, keys);
    EXPECT_TRUE(run.exhausted);
    text = pipe.Text();
  }
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  EXPECT_TRUE(text.empty() || text.back() == '\n') << "a line is cut short";
  return lines;
}

std::vector<std::string> Pauses(int count, int ms) {
  std::vector<std::string> lines;
  for (int k = 1; k <= count; ++k) lines.push_back("pause " + std::to_string(k) + " " + std::to_string(ms));
  return lines;
}

TEST(Trace, EveryKeyWaitAndEveryPauseNumberedSinceTheLastKey) {
  // The text menu's key, then the main menu; Down (two characters) is one
  // press. The Save panel rises in 301 pauses of 2 ms, the name is awaited,
  // Enter writes the file and the panel sinks in 301 pauses of 6 ms.
  std::vector<std::string> expected = {"key-wait 0", "key-wait 1", "key-wait 2"};
  for (const std::string& line : Pauses(301, 2)) expected.push_back(line);
  expected.push_back("key-wait 3");
  expected.push_back("key-wait 4");
  for (const std::string& line : Pauses(301, 6)) expected.push_back(line);
  expected.push_back("key-wait 5");
  EXPECT_EQ(TraceOf({}, "a{Down}{Enter}p{Enter}"), expected);
}

TEST(PresentedScreen, APixelDrawnButNeverPresentedFailsTheNextKeyWait) {
  Session session;
  PresentScreen();
  // Inside cell (0, 0), behind the drawing calls' back: no row is dirty.
  screen.pixels[static_cast<size_t>(3) * screen.width + 7] = 9;
  try {
    session.Run("{Down}", &RunMainMenu);
    FAIL() << "the key wait did not notice the unpresented pixel";
  } catch (const UnpresentedPixel& e) {
    EXPECT_EQ(std::string(e.what()), "waiting for key 1: pixel (7, 3) is 9 on the screen but 0 was presented");
  }
  EXPECT_EQ(session.device.keysRead, 0);
}

TEST(PresentedScreen, APresentCopiesTheRowsItIsGivenAndNoOthers) {
  Session session;
  PresentScreen();
  PutPixel(5, 23, 12);
  PutPixel(6, 43, 12);
  session.device.Present(screen, ScreenChange{23, 23, 5, 5});
  EXPECT_EQ(session.device.Presented()[static_cast<size_t>(23) * 640 + 5], 12);
  EXPECT_EQ(session.device.UnpresentedChange(screen), "pixel (6, 43) is 12 on the screen but 0 was presented");
  // The console presents the rest before it waits: the wait passes.
  EXPECT_FALSE(session.Run("{Down}", &RunMainMenu));
  EXPECT_EQ(session.device.UnpresentedChange(screen), "");
}

}  // namespace
