// Where the state folder is, and how it is made.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "pixfile/state_folder.h"
#include "tests/harness.h"

namespace fs = std::filesystem;

namespace {

mode_t Mode(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// XDG_STATE_HOME when it is an absolute path, else ~/.local/state; the
// folders missing above it made too, the last one private whatever the
// umask says.
TEST(StateFolder, FollowsTheXdgRulesAndIsMadePrivate) {
  TempDir home;
  const ScopedEnvironment homeVariable("HOME", home.path().c_str());
  const mode_t oldMask = umask(0);
  struct Case {
    const char* xdg;  // null: unset
    fs::path expected;
  };
  const fs::path given = home / "given/deeper";
  for (const Case& c : {Case{given.c_str(), given / "pixed"},
                        Case{nullptr, home / ".local/state/pixed"},
                        Case{"", home / ".local/state/pixed"},
                        Case{"relative/state", home / ".local/state/pixed"}}) {
    SCOPED_TRACE(c.xdg == nullptr ? "unset" : c.xdg);
    const ScopedEnvironment xdg("XDG_STATE_HOME", c.xdg);
    EXPECT_EQ(StateFolder(), c.expected.string());
    EXPECT_TRUE(fs::is_directory(c.expected));
    EXPECT_EQ(Mode(c.expected), 0700u);
    // Asked again, the same folder, nothing changed.
    EXPECT_EQ(StateFolder(), c.expected.string());
  }
  umask(oldMask);
  EXPECT_FALSE(fs::exists("relative"));
}

TEST(StateFolder, EmptyWhenItCannotBeMade) {
  TempDir home;
  WriteFileBytes(home / "pixed", "a file in the way");
  const ScopedEnvironment xdg("XDG_STATE_HOME", home.path().c_str());
  EXPECT_EQ(StateFolder(), "");
  EXPECT_EQ(FileBytes(home / "pixed"), "a file in the way");
}

}  // namespace
