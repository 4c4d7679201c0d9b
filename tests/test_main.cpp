// Test main: a failing test leaves the screen it ended with as a PPM file.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "graphics/framebuffer.h"
#include "tests/harness.h"

namespace {

class ScreenDumpOnFailure : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo& info) override {
    if (!info.result()->Failed() || screen.pixels.empty()) return;
    std::filesystem::path dir = PIXED_TEST_OUTPUT_DIR;
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    std::string name = std::string(info.test_suite_name()) + "." + info.name() + ".ppm";
    for (char& c : name)
      if (c == '/') c = '_';
    WriteScreenPpm(dir / name);
    std::printf("screen written to %s\n", (dir / name).c_str());
  }
};

// Every test has a state folder of its own, so that tests running side by
// side never share kept pictures or notices.
class OwnStateFolder : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override {
    folder_ = std::make_unique<TempDir>();
    setenv("XDG_STATE_HOME", folder_->path().c_str(), 1);
  }
  void OnTestEnd(const testing::TestInfo&) override { folder_.reset(); }
  std::unique_ptr<TempDir> folder_;
};

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ScreenDumpOnFailure);
  // No test writes into the state folder of the one who runs the suite.
  const PrivateStateHome stateHome;
  testing::UnitTest::GetInstance()->listeners().Append(new OwnStateFolder);
  return RUN_ALL_TESTS();
}
