// Names as people type them: Load and Save find a file whose name differs
// only in the case of its letters; the put-back of an interrupted save is
// told on standard error; names are printed escaped.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "commands/file_panel.h"
#include "pixfile/name_lookup.h"
#include "pixfile/shown_name.h"
#include "screen/editor_state.h"
#include "tests/harness.h"
#include "tests/two_users.h"

namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> Files(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir))
    files[entry.path().filename().string() + (entry.is_directory() ? "/" : "")] =
        entry.is_directory() ? "" : FileBytes(entry.path());
  return files;
}

struct LookupCase {
  const char* name;
  std::vector<std::string> files;    // in the folder; a trailing '/' makes a folder
  const char* typed;                 // with ".PIX"
  const char* found;                 // the file used; null: several match
};
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class Lookup : public testing::TestWithParam<LookupCase> {};

TEST_P(Lookup, FindsTheFileATypedNameStandsFor) {
  const LookupCase& c = GetParam();
  TempDir dir;
  fs::create_directory(dir / "pics");
  for (const std::string& file : c.files) {
    if (file.back() == '/')
      fs::create_directory(dir / "pics" / file);
    else
      WriteFileBytes(dir / "pics" / file, file);
  }
  WorkingDir cwd(dir.path());
  for (const std::string folder : {"pics/", ""}) {
    SCOPED_TRACE(folder.empty() ? "the working folder" : "a folder");
    WorkingDir inner(folder.empty() ? dir / "pics" : dir.path());
    std::string path;
    FileFailure failure;
    const bool found = FindNamedFile(folder, c.typed, path, failure);
    EXPECT_EQ(found, c.found != nullptr);
    if (c.found != nullptr) {
      EXPECT_EQ(path, folder + c.found);
    } else {
      EXPECT_EQ(FileErrorText(failure), "Several files match (error 76)");
      EXPECT_EQ(FitFileError(LoadPanel, failure).text, FileErrorText(failure));
      EXPECT_EQ(FitFileError(SavePanel, failure).text, FileErrorText(failure));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Lookup,
    testing::Values(LookupCase{"AsTyped", {"cat.PIX", "CAT.PIX"}, "cat.PIX", "cat.PIX"},
                    LookupCase{"TheOneThatMatches", {"Cat.Pix", "dog.pix"}, "cat.PIX", "Cat.Pix"},
                    LookupCase{"LowerCaseTyped", {"CAT.PIX"}, "cat.PIX", "CAT.PIX"},
                    LookupCase{"NoneMatchesANewFileAsTyped", {"cats.pix"}, "cat.PIX", "cat.PIX"},
                    LookupCase{"SeveralMatch", {"cat.pix", "Cat.Pix"}, "CAT.PIX", nullptr},
                    LookupCase{"AFolderIsNoMatch", {"cat.pix/", "Cat.Pix"}, "CAT.PIX", "Cat.Pix"},
                    LookupCase{"OnlyAFolderMatches", {"cat.pix/"}, "CAT.PIX", "CAT.PIX"},
                    // Only ASCII letters fold: an accented name stays apart.
                    LookupCase{"OnlyAsciiLettersFold", {"\xc3\xa9t\xc3\xa9.pix"}, "\xc3\x89T\xc3\x89.PIX",
                               "\xc3\x89T\xc3\x89.PIX"}),
    [](const testing::TestParamInfo<LookupCase>& p) { return std::string(p.param.name); });

const char kTwoByTwo[] = "2\r\n2\r\n4\r\n0\r\n15\r\n1\r\n";

// The case that was seen: pixed v2 cat.pix, then Save as "cat", wrote a
// second file cat.PIX beside it. Now it writes cat.pix back, and Load finds
// it under any case too.
TEST(TypedNames, SaveAndLoadUseTheFileThatDiffersInCase) {
  TempDir dir;
  WriteFileBytes(dir / "cat.pix", kTwoByTwo);
  auto run = RunPixed({"v2", "cat.pix"}, "{Down}{Enter}cat{Enter}{Down}{Enter}{Up}{Up}{Enter}CAT{Enter}", dir.path());
  ASSERT_TRUE(run.exhausted);
  EXPECT_EQ(Files(dir.path()), (std::map<std::string, std::string>{{"cat.pix", kTwoByTwo}}));
  EXPECT_EQ(editor.pictureWidth, 2);  // loaded again after "Clear picture"
  EXPECT_EQ(run.device->errors, "");
}

// Two files that match: the panel says so, nothing is read or written, and
// the picture stays.
TEST(TypedNames, SeveralMatchesAreShownAndNothingIsTouched) {
  TempDir dir;
  WriteFileBytes(dir / "cat.pix", kTwoByTwo);
  WriteFileBytes(dir / "Cat.Pix", "1\r\n1\r\n9\r\n");
  const auto files = Files(dir.path());
  for (const char* keys : {"{Enter}CAT{Enter}", "{Down}{Enter}CAT{Enter}"}) {
    SCOPED_TRACE(keys);
    auto run = RunPixed({"ega"}, keys, dir.path());
    ASSERT_TRUE(run.exhausted);  // the message waits for a key
    EXPECT_EQ(editor.pictureWidth, 30);
    EXPECT_EQ(Files(dir.path()), files);
    const PanelKind kind = keys[1] == 'E' ? LoadPanel : SavePanel;
    const PanelLayout layout = LayoutOf(kind);
    EXPECT_GT(CountColour(layout.left, kQuestionY - 4, layout.right, kQuestionY + 14, kErrorColour), 0);
  }
}

// A save in place killed after its backup was made: the next load puts the
// old picture back and says so on standard error, naming the file as it was
// given, escaped as pixconv escapes names.
TEST(TypedNames, APutBackIsToldOnStandardError) {
  TempDir dir;
  fs::create_directory(dir / "a\tb");
  WriteFileBytes(dir / "a\tb/CAT.PIX", "half");
  const pid_t gone = fork();
  if (gone == 0) _exit(0);
  waitpid(gone, nullptr, 0);
  WriteFileBytes(dir / ("a\tb/.CAT.PIX." + std::to_string(gone) + "-7.bak"), kTwoByTwo);
  auto run = RunPixed({"v2", "a\tb/CAT.PIX"}, "", dir.path());
  EXPECT_EQ(run.device->errors, "pixed: a\\tb/CAT.PIX was put back from the backup of an interrupted save\n");
  EXPECT_EQ(editor.pictureWidth, 2);
  EXPECT_EQ(Files(dir / "a\tb"), (std::map<std::string, std::string>{{"CAT.PIX", kTwoByTwo}}));
}

// In /tmp (sticky) the attacker made cat.pix and Dog.Pix: the victim's Load
// CAT does not open theirs and Save cat writes the victim's own file; the
// victim's own dog.pix is found for DOG, and their Dog.Pix makes no second
// match.
TEST(TwoUsers, AsRootTheLookupByCaseFindsOnlyTheUsersOwnFiles) {
  SKIP_UNLESS_TWO_USERS();
  const TwoUserFolders folders;
  const std::string shared = folders.shared().string() + "/";
  ASSERT_EQ(AsUser(kAttacker, [&] {
              WriteFileBytes(folders.shared() / "cat.pix", "1\r\n1\r\n4\r\n");
              WriteFileBytes(folders.shared() / "Dog.Pix", "1\r\n1\r\n4\r\n");
              return std::string();
            }),
            "");
  EXPECT_EQ(AsUser(kVictim, [&] {
              WriteFileBytes(folders.shared() / "dog.pix", kTwoByTwo);
              std::string wrong;
              const std::pair<const char*, std::string> cases[] = {{"CAT.PIX", shared + "CAT.PIX"},
                                                                   {"DOG.PIX", shared + "dog.pix"}};
              for (const auto& [typed, found] : cases) {
                std::string path;
                FileFailure failure;
                wrong += Expect(FindNamedFile(shared, typed, path, failure), FileErrorText(failure));
                wrong += Expect(path == found, std::string(typed) + " found " + path);
              }
              // Through the panels: Save cat writes cat.PIX, as typed; Load
              // CAT after Clear finds it, not their cat.pix.
              const RunResult run =
                  RunPixed({"v2", shared + "dog.pix"},
                           "{Down}{Enter}cat{Enter}{Down}{Enter}{Up}{Up}{Enter}CAT{Enter}", folders.shared());
              wrong += Expect(run.exhausted && run.device->errors.empty(), "pixed said " + run.device->errors);
              wrong += Expect(FileBytes(folders.shared() / "cat.PIX") == kTwoByTwo, "Save cat did not write cat.PIX");
              wrong += Expect(editor.pictureWidth == 2, "Load CAT did not load cat.PIX");
              return wrong;
            }),
            "");
  EXPECT_EQ(FileBytes(folders.shared() / "cat.pix"), "1\r\n1\r\n4\r\n");
}

TEST(ShownNames, ControlCharactersAndBadBytesEscapedPrintableUtf8Kept) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain/NAME.PIX", "plain/NAME.PIX"},
      {"a\nb\tc\033d", "a\\nb\\tc\\033d"},
      {"back\\slash", "back\\\\slash"},
      {"caf\xc3\xa9", "caf\xc3\xa9"},
      {"bad\xff", "bad\\377"},
      {"\xc2\x85", "\\302\\205"},  // U+0085, a control character
      {std::string("nul\0!", 5), "nul\\000!"},
  };
  for (const auto& [name, shown] : cases) EXPECT_EQ(ShownName(name), shown) << shown;
  // The start-up messages print the path, or the word, so (the words of the
  // command line are cut at blanks and control characters, as they always
  // were; what is left of them can still hold DEL or bytes that are not
  // UTF-8).
  TempDir dir;
  auto run = RunPixed({"v2", "gone/no\033[2J.pix"}, "", dir.path());
  EXPECT_EQ(run.device->errors, "pixed: gone/no\\033[2J.pix: Path not found (error 3)\n");
  run = RunPixed({"--\x7f"}, "", dir.path());
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_EQ(run.device->errors, "pixed: unknown option '--\\177'\nTry 'pixed --help'.\n");
  run = RunPixed({"v\xff"}, "", dir.path());
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_EQ(run.device->errors.substr(0, 29), "Unknown graphics mode: v\\377\n");
}

}  // namespace
