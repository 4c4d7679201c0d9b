// Nothing lost on leaving: the endings with and without unsaved changes,
// the kept file's cells, an unwritable state folder, two endings in one
// second, the bound of 20 files, and the notice at the next start.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/unsaved_keep.h"
#include "graphics/console.h"
#include "pixfile/pix_file.h"
#include "pixfile/pix_format.h"
#include "screen/editor_state.h"
#include "tests/editor_checks.h"
#include "tests/harness.h"
#include "tests/injected_faults.h"

namespace fs = std::filesystem;

namespace {

fs::path StateDir() { return fs::path(std::getenv("XDG_STATE_HOME")) / "pixed"; }

std::vector<std::string> KeptFiles() {
  std::vector<std::string> names;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(StateDir(), ec))
    if (entry.path().filename().string().rfind("unsaved-2", 0) == 0) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// 2026-03-01 12:34:56 in local time.
std::time_t FixedClock() {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 2;
  t.tm_mday = 1;
  t.tm_hour = 12;
  t.tm_min = 34;
  t.tm_sec = 56;
  t.tm_isdst = -1;
  return std::mktime(&t);
}

class FixedTime : public testing::Test {
 protected:
  FixedTime() { SetKeepClock(&FixedClock); }
  ~FixedTime() override { SetKeepClock(nullptr); }
};

const std::string kEdit = "{Down}{Down}{Down}\r";
const std::string kExitFromEditor = "{Esc}{Down}{Down}\r";  // item 4 to 6

struct Ending {
  const char* name;
  std::string keys;
  bool breaks;  // the script's end is a break request (Ctrl+C, the window closed)
  bool changed;
  int exitCode;
};

void PrintTo(const Ending& e, std::ostream* os) { *os << e.name; }

class Endings : public FixedTime, public testing::WithParamInterface<Ending> {};

TEST_P(Endings, KeepThePictureExactlyWhenItHasUnsavedChanges) {
  const Ending& e = GetParam();
  const RunResult run = RunPixed({"v2"}, e.keys, {}, [&](HeadlessDevice& d) { d.breakWhenExhausted = e.breaks; });
  EXPECT_EQ(run.exitCode, e.exitCode);
  if (!e.changed) {
    EXPECT_EQ(KeptFiles(), std::vector<std::string>{});
    EXPECT_EQ(run.device->errors, "");
    return;
  }
  ASSERT_EQ(KeptFiles(), std::vector<std::string>{"unsaved-20260301-123456.PIX"});
  const fs::path kept = StateDir() / "unsaved-20260301-123456.PIX";
  EXPECT_EQ(run.device->errors, "pixed: unsaved changes kept in " + kept.string() + "\n");
  PixFile file;
  file.bytes = FileBytes(kept);
  PixPicture picture;
  ASSERT_TRUE(ReadPixPicture(file, &picture));
  ASSERT_EQ(picture.width, editor.pictureWidth);
  ASSERT_EQ(picture.height, editor.pictureHeight);
  ASSERT_EQ(picture.cells.size(), static_cast<size_t>(picture.width * picture.height));
  int painted = 0;
  for (int r = 0; r < picture.height; ++r)
    for (int c = 0; c < picture.width; ++c) {
      EXPECT_EQ(picture.cells[static_cast<size_t>(r * picture.width + c)], CellColour(c, r)) << c << "," << r;
      painted += CellColour(c, r) != 0;
    }
  EXPECT_GT(painted, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Keep, Endings,
    testing::Values(Ending{"Exit, nothing changed", "{Up}\r", false, false, 0},
                    Ending{"Exit after paint and undo", kEdit + "+ {Ctrl+Z}" + kExitFromEditor, false, false, 0},
                    Ending{"Exit after paint", kEdit + "+ {Right}++ " + kExitFromEditor, false, true, 0},
                    Ending{"break in the menu, nothing changed", "{Down}", true, false, kBreakExitCode},
                    Ending{"break in the menu after paint", kEdit + "+ {Esc}", true, true, kBreakExitCode},
                    // The cursor frame stands on the painted cell: the file has
                    // the cell's colour, not the frame's.
                    Ending{"break in the editor with painting on", kEdit + "+{F4}{Right}{Down}", true, true,
                           kBreakExitCode},
                    Ending{"break in the size dialog", kEdit + "+ {Esc}{Down}\r1", true, true, kBreakExitCode},
                    Ending{"break after a save", kEdit + "+ {Esc}{Up}{Up}\rA\r", true, false, kBreakExitCode}));

TEST_F(FixedTime, TwoEndingsInOneSecondKeepTwoFiles) {
  for (int i = 0; i < 3; ++i) RunPixed({"e"}, kEdit + "+ " + kExitFromEditor);
  EXPECT_EQ(KeptFiles(), (std::vector<std::string>{"unsaved-20260301-123456-2.PIX", "unsaved-20260301-123456-3.PIX",
                                                   "unsaved-20260301-123456.PIX"}));
}

TEST_F(FixedTime, TheFolderKeepsTheTwentyNewestAndNothingElseIsTouched) {
  fs::create_directories(StateDir());
  // Twenty older ones, the oldest first by time, and two of the same second;
  // and files that only look alike.
  for (int day = 1; day <= 18; ++day) {
    char name[64];
    std::snprintf(name, sizeof name, "unsaved-202602%02d-090000.PIX", day);
    WriteFileBytes(StateDir() / name, "1\r\n1\r\n0\r\n");
  }
  WriteFileBytes(StateDir() / "unsaved-20260219-090000.PIX", "1\r\n1\r\n0\r\n");
  WriteFileBytes(StateDir() / "unsaved-20260219-090000-10.PIX", "1\r\n1\r\n0\r\n");
  const std::vector<std::string> others = {"unsaved-notes.txt", "unsaved-20260101-000000.pix", "backup-x.PIX",
                                           "unsaved-2026-01-01.PIX"};
  for (const std::string& name : others) WriteFileBytes(StateDir() / name, "mine");
  RunPixed({"e"}, kEdit + "+ " + kExitFromEditor);
  const std::vector<std::string> kept = KeptFiles();
  ASSERT_EQ(std::count_if(kept.begin(), kept.end(), [](const std::string& n) { return n.size() >= 27 && n.substr(n.size() - 4) == ".PIX" && n.find('-', 8) == 16; }), 20);
  EXPECT_FALSE(fs::exists(StateDir() / "unsaved-20260201-090000.PIX"));
  EXPECT_TRUE(fs::exists(StateDir() / "unsaved-20260202-090000.PIX"));
  EXPECT_TRUE(fs::exists(StateDir() / "unsaved-20260219-090000-10.PIX"));
  EXPECT_TRUE(fs::exists(StateDir() / "unsaved-20260301-123456.PIX"));
  for (const std::string& name : others) EXPECT_EQ(FileBytes(StateDir() / name), "mine") << name;
}

TEST_F(FixedTime, AnUnwritableStateFolderIsReportedAndTheExitCodeStays) {
  struct Case {
    Call call;
    int error;
    const char* text;
  };
  for (const Case& c : {Case{Call::Create, EACCES, "Access denied (error 5)"},
                        Case{Call::Write, ENOSPC, "Disk full (error 101)"}}) {
    InjectedFaults faults;
    faults.Fail(c.call, c.error);
    const RunResult run = RunPixed({"e"}, kEdit + "+ " + kExitFromEditor);
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.device->errors, "pixed: unsaved changes could not be kept in " +
                                      (StateDir() / "unsaved-20260301-123456.PIX").string() + ": " + c.text + "\n");
    EXPECT_EQ(KeptFiles(), std::vector<std::string>{});
  }
}

TEST_F(FixedTime, AStateFolderThatCannotBeMadeIsReported) {
  WriteFileBytes(StateDir(), "a file in the way");
  const RunResult run = RunPixed({"e"}, kEdit + "+ " + kExitFromEditor);
  EXPECT_EQ(run.exitCode, 0);
  EXPECT_EQ(run.device->errors.rfind("pixed: unsaved changes could not be kept in the state folder: ", 0), 0u)
      << run.device->errors;
}

TEST_F(FixedTime, TheNextStartNamesTheKeptFileOnceAndOpensIt) {
  RunPixed({"e"}, kEdit + "++ " + kExitFromEditor);
  const std::string kept = (StateDir() / "unsaved-20260301-123456.PIX").string();
  const RunResult next = RunPixed({"v1"}, "");
  EXPECT_EQ(next.device->errors, "pixed: the unsaved changes of an earlier run were kept in " + kept +
                                     "; to open them: pixed v1 " + kept + "\n");
  EXPECT_EQ(RunPixed({"v1"}, "").device->errors, "");
  const RunResult opened = RunPixed({"e", kept}, "");
  EXPECT_EQ(opened.device->errors, "");
  EXPECT_EQ(CellColour(0, 0), 2);
  EXPECT_EQ(opened.device->title, "pixed - unsaved-20260301-123456.PIX");
}

}  // namespace
