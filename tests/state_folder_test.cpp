// Where the state folder is, and how it is made.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "pixfile/file_io.h"
#include "pixfile/state_folder.h"
#include "tests/harness.h"
#include "tests/two_users.h"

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

// A state folder that is not the user's own folder, or that others may
// write, is not used: nothing is made in it, and it says why.
TEST(StateFolder, OneOthersMayWriteOrThatIsALinkIsNotUsed) {
  struct Case {
    const char* name;
    void (*make)(const fs::path& folder);
    const char* why;
  };
  const Case cases[] = {
      {"written by the group", [](const fs::path& f) { fs::create_directory(f), chmod(f.c_str(), 0770); },
       "may be written by other users"},
      {"written by anyone", [](const fs::path& f) { fs::create_directory(f), chmod(f.c_str(), 01777); },
       "may be written by other users"},
      {"a link to a folder",
       [](const fs::path& f) {
         fs::create_directory(f.parent_path() / "elsewhere");
         chmod((f.parent_path() / "elsewhere").c_str(), 0700);
         fs::create_directory_symlink(f.parent_path() / "elsewhere", f);
       },
       "is a symbolic link, not a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir home;
    const ScopedEnvironment xdg("XDG_STATE_HOME", home.path().c_str());
    c.make(home / "pixed");
    std::string why;
    EXPECT_EQ(StateFolder(&why), "");
    EXPECT_EQ(why, c.why);
    EXPECT_EQ(StateFolderRefusal((home / "pixed").string()), c.why);
  }
  TempDir home;
  const ScopedEnvironment xdg("XDG_STATE_HOME", home.path().c_str());
  std::string why;
  EXPECT_EQ(StateFolder(&why), (home / "pixed").string());
  EXPECT_EQ(why, "");
}

// XDG_STATE_HOME on a folder both users may write: the attacker made the
// pixed folder there first, open to all, with a backup named for the
// victim's private file. The victim's load does not put it back, says why
// once, and the victim's unsaved picture is not kept there.
TEST(TwoUsers, AsRootAStateFolderAnotherUserMadeIsNotUsed) {
  SKIP_UNLESS_TWO_USERS();
  const TwoUserFolders folders;
  const ScopedEnvironment xdg("XDG_STATE_HOME", folders.shared().c_str());
  const fs::path state = folders.shared() / "pixed";
  const fs::path file = folders.victim() / "CAT.PIX";
  std::string escaped = "backup-";
  for (const char c : file.string()) escaped += c == '/' ? std::string("%2F") : std::string(1, c);
  const fs::path planted = state / (escaped + ".2147483647-1.bak");
  ASSERT_EQ(AsUser(kVictim, [&] {
              WriteFileBytes(file, "1\r\n1\r\n2\r\n");
              return Expect(chmod(file.c_str(), 0600) == 0, "chmod");
            }),
            "");
  ASSERT_EQ(AsUser(kAttacker, [&] {
              std::string wrong = Expect(mkdir(state.c_str(), 0777) == 0 && chmod(state.c_str(), 0777) == 0, "mkdir");
              WriteFileBytes(planted, "1\r\n1\r\n4\r\n");
              return wrong;
            }),
            "");
  EXPECT_EQ(AsUser(kVictim, [&] {
              const CapturedNotes notes;
              std::string wrong;
              for (int load = 0; load < 2; ++load) {
                std::string bytes;
                FileFailure failure;
                bool putBack = true;
                wrong += Expect(ReadWholeFile(file.string(), bytes, failure, &putBack), FileErrorText(failure));
                wrong += Expect(bytes == "1\r\n1\r\n2\r\n" && !putBack, "loaded " + bytes);
              }
              wrong += Expect(notes.text() == "the state folder " + state.string() +
                                                  " belongs to another user; nothing is kept there and no "
                                                  "backup there is put back\n",
                              "the notes: " + notes.text());
              std::string why;
              wrong += Expect(StateFolder(&why).empty() && why == "belongs to another user", "used: " + why);
              // An unsaved picture at the end of a run.
              const RunResult run = RunPixed({"e", file.string()}, "{Down}{Down}{Down}\r+ {Esc}{Down}{Down}\r",
                                             folders.victim());
              wrong += Expect(run.device->errors == "pixed: unsaved changes could not be kept: the state folder " +
                                                         state.string() + " belongs to another user\n",
                              "said: " + run.device->errors);
              return wrong;
            }),
            "");
  std::vector<std::string> inState;
  for (const auto& entry : fs::directory_iterator(state)) inState.push_back(entry.path().string());
  EXPECT_EQ(inState, std::vector<std::string>{planted.string()});
}

}  // namespace
