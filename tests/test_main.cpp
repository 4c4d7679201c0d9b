// Test main: a failing test leaves the screen it ended with as a PPM file.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/framebuffer.h"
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

}  // namespace

int main(int argc, char** argv) {
  testing::InitGoogleTest(&argc, argv);
  testing::UnitTest::GetInstance()->listeners().Append(new ScreenDumpOnFailure);
  // No test writes into the state folder of the one who runs the suite.
  const PrivateStateHome stateHome;
  return RUN_ALL_TESTS();
}
