// Nothing lost on leaving: the endings with and without unsaved changes,
// the kept file's cells, an unwritable state folder, two endings in one
// second, the bound of 20 files, and the notice at the next start.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "commands/unsaved_keep.h"
#include "graphics/console.h"
#include "pixfile/pix_file.h"
#include "pixfile/pix_format.h"
#include "pixfile/shown_name.h"
#include "screen/editor_state.h"
#include "tests/editor_checks.h"
#include "tests/harness.h"
#include "tests/injected_faults.h"

namespace fs = std::filesystem;

namespace {

// Plays scripted keys through the whole program with RunPixed on a headless device, then checks
// what the ending left in the state folder and what it wrote to the device's errors. FixedTime
// pins the clock, so the name of a kept file is known beforehand. Endings runs one check over a
// table of Ending rows, and the later tests cover names, pruning, faults and the next start.
// KeptFiles compares whole lists, so a test relies on starting without kept files. The editor
// globals still hold the last run's picture, so they must be read before another RunPixed.
fs::path StateDir() { return fs::path(std::getenv("XDG_STATE_HOME")) / "pixed"; }

// Matches by prefix only, so look-alikes such as unsaved-2026-01-01.PIX are listed too. Sorting is
// needed because directory order is unspecified.
std::vector<std::string> KeptFiles() {
  std::vector<std::string> names;
  std::error_code ec;
  // With the error code a missing folder gives an empty list instead of an exception, which the
  // tests that expect no kept file rely on.
  for (const auto& entry : fs::directory_iterator(StateDir(), ec))
    if (entry.path().filename().string().rfind("unsaved-2", 0) == 0) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

// 2026-03-01 12:34:56 UTC.
std::time_t FixedClock() {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 2;
  t.tm_mday = 1;
  t.tm_hour = 12;
  t.tm_min = 34;
  t.tm_sec = 56;
  return timegm(&t);
}

const char kKept[] = "unsaved-20260301-123456-untitled.PIX";

// Installs the clock before the test body runs and takes it out afterwards, so that no later test
// inherits the fixed time.
class FixedTime : public testing::Test {
 protected:
  FixedTime() { SetKeepClock(&FixedClock); }
  ~FixedTime() override { SetKeepClock(nullptr); }
};

// Three steps down from the first menu item reach item 4, the editor, and Enter opens it. In the
// editor, plus raises the colour by one and space paints the cell.
const std::string kEdit = "{Down}{Down}{Down}\r";
const std::string kExitFromEditor = "{Esc}{Down}{Down}\r";  // item 4 to 6

struct Ending {
  const char* name;
  std::string keys;
  bool breaks;  // the script's end is a break request (Ctrl+C, the window closed)
  // Whether unsaved work is left when the script ends, and so whether a kept file is expected.
  // Undone or saved work counts as unchanged.
  bool changed;
  int exitCode;
};

// GoogleTest finds this by argument lookup, so it must stay in Ending's namespace; without it a
// failing row is shown as raw bytes.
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
  ASSERT_EQ(KeptFiles(), std::vector<std::string>{kKept});
  const fs::path kept = StateDir() / kKept;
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

// In these rows the exit code follows only from how the run ends: 0 for Exit and kBreakExitCode
// for a break, with or without a kept file.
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
  EXPECT_EQ(KeptFiles(), (std::vector<std::string>{"unsaved-20260301-123456-2-untitled.PIX",
                                                   "unsaved-20260301-123456-3-untitled.PIX", kKept}));
}

// Sets the time the file was last written, seconds from now.
void Written(const fs::path& file, long fromNow) {
  const struct timespec times[2] = {{std::time(nullptr) + fromNow, 0}, {std::time(nullptr) + fromNow, 0}};
  ASSERT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// The folder keeps the twenty written last, by the time they were written,
// whatever the names say (another time zone, a clock set back): the file
// just written always stays. Files that only look alike are not touched.
TEST_F(FixedTime, TheFolderKeepsTheTwentyWrittenLastAndNothingElse) {
  for (const bool othersInTheFuture : {false, true}) {
    SCOPED_TRACE(othersInTheFuture ? "the others written later, by the clock" : "the others written before");
    fs::remove_all(StateDir());
    fs::create_directories(StateDir());
    // Twenty earlier ones, their names in the opposite order to their
    // times, two of them in the format of earlier versions.
    std::vector<std::string> earlier;
    for (int i = 0; i < 20; ++i) {
      char name[64];
      std::snprintf(name, sizeof name, "unsaved-209912%02d-090000-CAT.PIX.PIX", 31 - i);
      earlier.push_back(i == 5 ? "unsaved-20991230-000000.PIX" : i == 6 ? "unsaved-20991230-000000-7.PIX" : name);
      WriteFileBytes(StateDir() / earlier.back(), "1\r\n1\r\n0\r\n");
      Written(StateDir() / earlier.back(), (othersInTheFuture ? 86400 : -86400) + i * 60);
    }
    const std::vector<std::string> others = {"unsaved-notes.txt", "unsaved-20260101-000000.pix", "backup-x.PIX",
                                             "unsaved-2026-01-01.PIX", "unsaved-20260101-000000-.PIX"};
    for (const std::string& name : others) {
      WriteFileBytes(StateDir() / name, "mine");
      Written(StateDir() / name, -10 * 86400);
    }
    const RunResult run = RunPixed({"e"}, kEdit + "+ " + kExitFromEditor);
    EXPECT_EQ(run.device->errors, "pixed: unsaved changes kept in " + (StateDir() / kKept).string() + "\n");
    EXPECT_TRUE(fs::exists(StateDir() / kKept));
    // The first written of the others went, and only it.
    EXPECT_FALSE(fs::exists(StateDir() / earlier[0]));
    for (size_t i = 1; i < earlier.size(); ++i) EXPECT_TRUE(fs::exists(StateDir() / earlier[i])) << earlier[i];
    for (const std::string& name : others) EXPECT_EQ(FileBytes(StateDir() / name), "mine") << name;
    // The next start names the file that is there.
    EXPECT_EQ(RunPixed({"e"}, "").device->errors,
              "pixed: the unsaved changes of an earlier run were kept in " + (StateDir() / kKept).string() +
                  "; to open them: pixed --recover e\n");
  }
}

// The kept file is named for the file the picture belonged to, each byte
// that is not printable ASCII, and '%', escaped: one safe part of a path.
TEST_F(FixedTime, TheKeptFileIsNamedForThePicturesFile) {
  struct Case {
    std::string file;
    std::string kept;
  };
  const Case cases[] = {
      {"CAT.PIX", "unsaved-20260301-123456-CAT.PIX.PIX"},
      {"50%caf\xc3\xa9\x7f.pix", "unsaved-20260301-123456-50%25caf%C3%A9%7F.pix.PIX"},
      {".hidden.pix", "unsaved-20260301-123456-.hidden.pix.PIX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kept);
    fs::remove_all(StateDir());
    TempDir dir;
    WriteFileBytes(dir / c.file, "1\r\n1\r\n0\r\n");
    const RunResult run = RunPixed({"e", c.file}, kEdit + "+ " + kExitFromEditor, dir.path());
    EXPECT_EQ(KeptFiles(), std::vector<std::string>{c.kept});
    EXPECT_EQ(run.device->errors, "pixed: unsaved changes kept in " + (StateDir() / c.kept).string() + "\n");
  }
  // A long one is cut, and ends in a checksum of the whole.
  fs::remove_all(StateDir());
  TempDir dir;
  for (const char last : {'A', 'B'}) {
    std::string name;
    for (int i = 0; i < 120; ++i) name += "\xc3\xa9";
    name += last;
    name += ".PIX";
    WriteFileBytes(dir / name, "1\r\n1\r\n0\r\n");
    RunPixed({"e", name}, kEdit + "+ " + kExitFromEditor, dir.path());
  }
  const std::vector<std::string> kept = KeptFiles();
  ASSERT_EQ(kept.size(), 2u);
  for (const std::string& name : kept) EXPECT_LE(name.size(), 255u) << name;
  EXPECT_EQ(kept[0].substr(0, 100), kept[1].substr(0, 100));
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
                                      (StateDir() / kKept).string() + ": " + c.text + "\n");
    EXPECT_EQ(KeptFiles(), std::vector<std::string>{});
  }
}

TEST_F(FixedTime, AStateFolderThatCannotBeMadeIsReported) {
  // A plain file at the folder's path makes creating the folder fail.
  WriteFileBytes(StateDir(), "a file in the way");
  const RunResult run = RunPixed({"e"}, kEdit + "+ " + kExitFromEditor);
  EXPECT_EQ(run.exitCode, 0);
  // Only the start is compared; the reason after the colon is left open.
  EXPECT_EQ(run.device->errors.rfind("pixed: unsaved changes could not be kept in the state folder: ", 0), 0u)
      << run.device->errors;
}

TEST_F(FixedTime, TheNextStartNamesTheKeptFileOnceAndOpensIt) {
  RunPixed({"e"}, kEdit + "++ " + kExitFromEditor);
  const std::string kept = (StateDir() / kKept).string();
  const RunResult next = RunPixed({"v1"}, "");
  EXPECT_EQ(next.device->errors, "pixed: the unsaved changes of an earlier run were kept in " + kept +
                                     "; to open them: pixed --recover v1\n");
  EXPECT_EQ(RunPixed({"v1"}, "").device->errors, "");
  // Opened by its path, it is a recovered picture, as --recover opens it.
  const RunResult opened = RunPixed({"e", kept}, "");
  EXPECT_EQ(opened.device->errors, "");
  EXPECT_EQ(CellColour(0, 0), 2);
  EXPECT_EQ(opened.device->title, "pixed - *untitled (recovered)");
}

// --recover opens the picture kept last, by when it was written: in v2
// without a mode, titled for the file it belonged to, and saved into the
// current directory, never into the state folder; the kept file stays.
TEST_F(FixedTime, RecoverOpensTheNewestKeptPicture) {
  TempDir work;
  WriteFileBytes(work / "CAT.PIX", "2\r\n2\r\n1\r\n1\r\n1\r\n1\r\n");
  RunPixed({"e", "CAT.PIX"}, kEdit + "{Right}{Down}++ " + kExitFromEditor, work.path());
  const std::vector<std::string> kept = KeptFiles();
  ASSERT_EQ(kept, std::vector<std::string>{"unsaved-20260301-123456-CAT.PIX.PIX"});
  // An older one, written before, named for another picture.
  WriteFileBytes(StateDir() / "unsaved-20270101-000000-DOG.PIX.PIX", "1\r\n1\r\n5\r\n");
  fs::last_write_time(StateDir() / "unsaved-20270101-000000-DOG.PIX.PIX",
                      fs::last_write_time(StateDir() / kept[0]) - std::chrono::hours(1));

  RunPixed({}, "", work.path());  // takes the notice
  const RunResult recovered = RunPixed({"--recover"}, "", work.path());
  EXPECT_TRUE(recovered.exhausted);
  EXPECT_EQ(recovered.device->openedHeight, 480);
  EXPECT_EQ(recovered.device->title, "pixed - *CAT.PIX (recovered)");
  EXPECT_EQ(CellColour(1, 1), 2);
  EXPECT_EQ(editor.pictureFolder, "");

  // Ctrl+S leaves the name to type; it is saved beside the work.
  const RunResult saved = RunPixed({"--recover", "e"}, "\x13" "BACK\r", work.path());
  EXPECT_EQ(saved.device->openedHeight, 350);
  EXPECT_EQ(saved.device->title, "pixed - BACK.PIX");
  EXPECT_EQ(FileBytes(work / "BACK.PIX"), "2\r\n2\r\n1\r\n1\r\n1\r\n2\r\n");
  EXPECT_FALSE(fs::exists(StateDir() / "BACK.PIX"));
  EXPECT_TRUE(fs::exists(StateDir() / kept[0]));
}

TEST_F(FixedTime, RecoverWithNothingKeptSaysSoAndEndsWithOne) {
  const RunResult run = RunPixed({"--recover"}, "");
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.device->errors, "pixed: no unsaved picture is kept\n");
  EXPECT_FALSE(run.device->screenOpen);
}

// The messages about kept files print no control character raw, whether it
// comes from the state folder's path or from the notice, and the command
// they suggest, read by a shell, opens the kept file.
TEST_F(FixedTime, MessagesAboutKeptFilesAreEscapedAndTheCommandQuoted) {
  const std::string home = std::getenv("XDG_STATE_HOME");
  for (const std::string odd : {"plain", "with space's", "esc\x1b]0;title\x07 and\nline", "caf\xc3\xa9 \xff"}) {
    SCOPED_TRACE(ShownName(odd));
    const fs::path base = fs::path(home) / odd;
    fs::create_directories(base);
    const ScopedEnvironment xdg("XDG_STATE_HOME", base.c_str());
    const std::string kept = (base / "pixed" / kKept).string();
    const RunResult run = RunPixed({"e"}, kEdit + "+ " + kExitFromEditor);
    EXPECT_EQ(run.device->errors, "pixed: unsaved changes kept in " + ShownName(kept) + "\n");
    const RunResult next = RunPixed({"v1"}, "");
    EXPECT_EQ(next.device->errors, "pixed: the unsaved changes of an earlier run were kept in " + ShownName(kept) +
                                       "; to open them: pixed --recover v1\n");
    for (const char c : next.device->errors + run.device->errors)
      EXPECT_TRUE(c == '\n' || static_cast<unsigned char>(c) >= 0x20) << static_cast<int>(c);
    // The command needs no path: --recover finds the file, however odd its
    // folder's name.
    const RunResult recovered = RunPixed({"--recover"}, "");
    EXPECT_EQ(recovered.device->errors, "");
    EXPECT_EQ(recovered.device->title, "pixed - *untitled (recovered)");
  }
  // What the notice holds, when it names a kept file with such a name.
  fs::create_directories(StateDir());
  const fs::path strange = StateDir() / "unsaved-20260301-123456-\x1b[2J.PIX";
  WriteFileBytes(strange, "1\r\n1\r\n0\r\n");
  WriteFileBytes(StateDir() / "unsaved-notice", strange.string() + "\n");
  EXPECT_EQ(RunPixed({"e"}, "").device->errors,
            "pixed: the unsaved changes of an earlier run were kept in " + ShownName(strange.string()) +
                "; to open them: pixed --recover e\n");
}

// The notice is neither written nor read through a link: a link at its name
// (the user's own, in the user's own folder) stays as it is, and so does
// what it leads to.
TEST_F(FixedTime, TheNoticeIsNeverWrittenOrReadThroughALink) {
  fs::create_directories(StateDir());
  TempDir elsewhere;
  const fs::path target = elsewhere / "precious";
  const fs::path kept = StateDir() / kKept;
  WriteFileBytes(kept, "1\r\n1\r\n0\r\n");
  WriteFileBytes(target, kept.string() + "\n");  // it names a kept file
  fs::create_symlink(target, StateDir() / "unsaved-notice");
  EXPECT_EQ(RunPixed({"e"}, "").device->errors, "");  // not read through the link
  fs::remove(kept);
  const RunResult run = RunPixed({"e"}, kEdit + "+ " + kExitFromEditor);
  EXPECT_EQ(run.device->errors, "pixed: unsaved changes kept in " + kept.string() + "\n");
  EXPECT_EQ(FileBytes(target), kept.string() + "\n");
  EXPECT_TRUE(fs::is_symlink(StateDir() / "unsaved-notice"));
  // A notice that names a file no longer there says nothing.
  fs::remove(StateDir() / "unsaved-notice");
  WriteFileBytes(StateDir() / "unsaved-notice", (StateDir() / "unsaved-20260301-000000-gone.PIX").string() + "\n");
  EXPECT_EQ(RunPixed({"e"}, "").device->errors, "");
}

}  // namespace
