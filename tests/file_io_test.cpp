// The file layer on its own: saves given up, reads that stop at the limit
// whatever the file says, saves through symbolic links, the owner of a
// replaced file, files with more than one name, temporary files left by
// killed saves, saves that must not replace, and long names.
#include <gtest/gtest.h>
#include <grp.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pixconv/pixconv.h"
#include "pixfile/file_errors.h"
#include "pixfile/file_io.h"
#include "tests/harness.h"
#include "tests/injected_faults.h"
#include "tests/two_users.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;
constexpr gid_t kNogroup = 65534;

bool Root() { return geteuid() == 0; }

std::string Bytes(const fs::path& file) { return FileBytes(file); }
void Write(const fs::path& file, const std::string& bytes) { WriteFileBytes(file, bytes); }

// Every entry under dir: a file as its bytes, a link as "-> " and where it
// points, a directory as "<dir>".
std::map<std::string, std::string> Tree(const fs::path& dir) {
  std::map<std::string, std::string> tree;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    const std::string name = entry.path().lexically_relative(dir).string();
    if (entry.is_symlink())
      tree[name] = "-> " + fs::read_symlink(entry.path()).string();
    else if (entry.is_directory())
      tree[name] = "<dir>";
    else
      tree[name] = Bytes(entry.path());
  }
  return tree;
}

// Names in dir that start with a point: temporary files and backups.
std::vector<std::string> Hidden(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (name[0] == '.') names.push_back(name);
  }
  return names;
}

bool Save(const std::string& name, const std::string& bytes, FileFailure& failure,
          SaveMode mode = SaveMode::Replace) {
  SafeWrite save;
  return save.Begin(name, mode, failure) && save.Commit(bytes, failure);
}

struct stat Status(const fs::path& path) {
  struct stat st {};
  EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  return st;
}

// ---- A save that is not committed ------------------------------------------

// Given up when it goes, by a return or by an exception (the program
// ending): the temporary file or the backup goes, the file is as it was.
TEST(UncommittedSave, LeavesNothingBehind) {
  TempDir dir;
  Write(dir / "OLD.PIX", "old");
  Write(dir / "TWO.PIX", "two");
  fs::create_hard_link(dir / "TWO.PIX", dir / "TWO-AGAIN.PIX");
  for (const char* name : {"OLD.PIX", "TWO.PIX", "NEW.PIX"})
    for (const bool thrown : {false, true}) {
      SCOPED_TRACE(std::string(name) + (thrown ? ", thrown" : ", returned"));
      try {
        SafeWrite save;
        FileFailure failure;
        ASSERT_TRUE(save.Begin((dir / name).string(), SaveMode::Replace, failure)) << FileErrorText(failure);
        EXPECT_EQ(Hidden(dir.path()).size(), 1u);
        if (thrown) throw std::runtime_error("the program ends");
      } catch (const std::runtime_error&) {
      }
      EXPECT_TRUE(Hidden(dir.path()).empty());
      EXPECT_EQ(Tree(dir.path()), (std::map<std::string, std::string>{
                                      {"OLD.PIX", "old"}, {"TWO.PIX", "two"}, {"TWO-AGAIN.PIX", "two"}}));
    }
}

// ---- Reads without a bound --------------------------------------------------

constexpr size_t kLimit = static_cast<size_t>(kLargestFileToRead);

struct ReadCase {
  const char* name;
  std::function<std::string(const fs::path& dir, InjectedFaults&)> setup;  // the file to read
  bool read;      // false: refused as too large
  size_t size;    // bytes read when it is read
};
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class BoundedRead : public testing::TestWithParam<ReadCase> {};

TEST_P(BoundedRead, StopsAtTheLimitWhateverTheSizeSaid) {
  const ReadCase& rc = GetParam();
  TempDir dir;
  InjectedFaults faults;
  const std::string file = rc.setup(dir.path(), faults);
  std::string bytes = "left over";
  FileFailure failure;
  const bool read = ReadWholeFile(file, bytes, failure);
  EXPECT_EQ(read, rc.read) << bytes.size();
  if (rc.read) {
    EXPECT_EQ(bytes.size(), rc.size);
  } else {
    EXPECT_EQ(FileErrorText(failure), "File too large (error 27)");
    EXPECT_TRUE(bytes.empty());
    // Not one chunk more than the limit takes.
    EXPECT_LE(faults.Count(Call::Read), static_cast<int>(kLimit / 65536 + 1));
  }
}

// A file as large as its name says, sparse.
std::string Sparse(const fs::path& dir, size_t size) {
  const fs::path path = dir / "SPARSE.PIX";
  Write(path, "1\r\n");
  fs::resize_file(path, size);
  return path.string();
}

// fstat says 0 bytes, as many a file of the system does.
void SizeSaysZero(InjectedFaults& faults) {
  faults.fstat = [](int fd, struct stat* st) {
    const int result = fstat(fd, st);
    st->st_size = 0;
    return result;
  };
}

INSTANTIATE_TEST_SUITE_P(
    Cases, BoundedRead,
    testing::Values(
        // Appended to while it is read, without end (as by `yes >> G.PIX`).
        // The stand-in ends after twice the limit, so that a reader without
        // the bound fails here rather than running out of memory.
        ReadCase{"FileGrowsWhileItIsRead",
                 [](const fs::path& dir, InjectedFaults& faults) {
                   Write(dir / "G.PIX", "1\r\n");
                   faults.read = [given = size_t{0}](int, void* buffer, size_t count) mutable -> ssize_t {
                     if (given > 2 * kLimit) return 0;
                     std::memset(buffer, '1', count);
                     given += count;
                     return static_cast<ssize_t>(count);
                   };
                   return (dir / "G.PIX").string();
                 },
                 false, 0},
        ReadCase{"SizeSaysZeroButTheFileIsLarger",
                 [](const fs::path& dir, InjectedFaults& faults) {
                   SizeSaysZero(faults);
                   return Sparse(dir, kLimit + 1);
                 },
                 false, 0},
        ReadCase{"SizeSaysZeroAndTheFileIsAtTheLimit",
                 [](const fs::path& dir, InjectedFaults& faults) {
                   SizeSaysZero(faults);
                   return Sparse(dir, kLimit);
                 },
                 true, kLimit},
        ReadCase{"SizeSaysZeroAndTheFileIsSmall",
                 [](const fs::path& dir, InjectedFaults& faults) {
                   SizeSaysZero(faults);
                   Write(dir / "S.PIX", "1\r\n1\r\n7\r\n");
                   return (dir / "S.PIX").string();
                 },
                 true, 9},
        // A file of the system that says 0 and holds far more.
        ReadCase{"ProcPagemap", [](const fs::path&, InjectedFaults&) { return std::string("/proc/self/pagemap"); },
                 false, 0}),
    [](const testing::TestParamInfo<ReadCase>& p) { return std::string(p.param.name); });

// ---- Saving through links ----------------------------------------------------

// A directory that everyone may write, with the sticky bit, owned by owner.
fs::path SharedDirectory(const fs::path& where, uid_t owner) {
  const fs::path dir = where / "shared";
  fs::create_directory(dir);
  EXPECT_EQ(chmod(dir.c_str(), 01777), 0);
  if (owner != geteuid()) {
    EXPECT_EQ(chown(dir.c_str(), owner, kNogroup), 0);
  }
  return dir;
}

void Link(const std::string& to, const fs::path& link, uid_t owner = geteuid()) {
  fs::create_symlink(to, link);
  if (owner != geteuid()) {
    EXPECT_EQ(lchown(link.c_str(), owner, kNogroup), 0) << std::strerror(errno);
  }
}

// No failure: the save goes through.
const FileFailure kGoesThrough{0, ""};

struct LinkCase {
  const char* name;
  bool asRoot;  // plants links of another user
  std::function<void(const fs::path& dir)> setup;
  std::string save;     // the name saved, in dir
  FileFailure refused;  // code 0: the save goes through
  std::string written;  // then the file that gets the new content, in dir
};
void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class SaveThroughLinks : public testing::TestWithParam<LinkCase> {};

TEST_P(SaveThroughLinks, FollowsALinkOnlyWhereOpenWould) {
  const LinkCase& lc = GetParam();
  if (lc.asRoot && !Root()) GTEST_SKIP() << "only root plants links of another user";
  TempDir dir;
  WorkingDir cwd(dir.path());
  Write(dir / "T.PIX", "old");
  lc.setup(dir.path());
  auto expected = Tree(dir.path());
  FileFailure failure;
  const bool saved = Save(lc.save, "new", failure);
  if (lc.refused.code == 0) {
    EXPECT_TRUE(saved) << FileErrorText(failure);
    ASSERT_EQ(expected.count(lc.written), 1u) << lc.written;
    expected[lc.written] = "new";
  } else {
    EXPECT_FALSE(saved);
    EXPECT_EQ(FileErrorText(failure), FileErrorText(lc.refused));
  }
  // Only the target changed: every link is still the link it was, nothing
  // was created, no temporary file is left.
  EXPECT_EQ(Tree(dir.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveThroughLinks,
    testing::Values(
        LinkCase{"LinkToALinkToAFile", false,
                 [](const fs::path& d) {
                   Link("T.PIX", d / "L2.PIX");
                   Link("L2.PIX", d / "L.PIX");
                 },
                 "L.PIX", kGoesThrough, "T.PIX"},
        LinkCase{"RelativeToTheLinksDirectory", false,
                 [](const fs::path& d) {
                   fs::create_directory(d / "sub");
                   Link("../T.PIX", d / "sub" / "L.PIX");
                 },
                 "sub/L.PIX", kGoesThrough, "T.PIX"},
        LinkCase{"AbsoluteLink", false, [](const fs::path& d) { Link((d / "T.PIX").string(), d / "L.PIX"); },
                 "L.PIX", kGoesThrough, "T.PIX"},
        LinkCase{"DanglingLink", false, [](const fs::path& d) { Link("NOWHERE.PIX", d / "L.PIX"); }, "L.PIX",
                 DanglingLinkFailure(), ""},
        LinkCase{"LinkIntoAMissingDirectory", false,
                 [](const fs::path& d) { Link("none/T.PIX", d / "L.PIX"); }, "L.PIX", DanglingLinkFailure(), ""},
        LinkCase{"LinkLoop", false,
                 [](const fs::path& d) {
                   Link("B.PIX", d / "A.PIX");
                   Link("A.PIX", d / "B.PIX");
                 },
                 "A.PIX", FailureFromErrno(ELOOP), ""},
        LinkCase{"LinkToItself", false, [](const fs::path& d) { Link("L.PIX", d / "L.PIX"); }, "L.PIX",
                 FailureFromErrno(ELOOP), ""},
        // In a sticky directory that everyone may write: a link of the saver.
        LinkCase{"OwnLinkInASharedDirectory", false,
                 [](const fs::path& d) { Link("../T.PIX", SharedDirectory(d, geteuid()) / "L.PIX"); },
                 "shared/L.PIX", kGoesThrough, "T.PIX"},
        // A link another user planted there is not followed.
        LinkCase{"AsRootOthersLinkInASharedDirectory", true,
                 [](const fs::path& d) { Link("../T.PIX", SharedDirectory(d, geteuid()) / "L.PIX", kNobody); },
                 "shared/L.PIX", FailureFromErrno(EACCES), ""},
        // Nor as the second link of a chain.
        LinkCase{"AsRootOthersLinkFurtherOn", true,
                 [](const fs::path& d) {
                   Link("../T.PIX", SharedDirectory(d, geteuid()) / "L2.PIX", kNobody);
                   Link("shared/L2.PIX", d / "L.PIX");
                 },
                 "L.PIX", FailureFromErrno(EACCES), ""},
        // A link of the directory's owner is followed.
        LinkCase{"AsRootDirectoryOwnersLink", true,
                 [](const fs::path& d) { Link("../T.PIX", SharedDirectory(d, kNobody) / "L.PIX", kNobody); },
                 "shared/L.PIX", kGoesThrough, "T.PIX"},
        // Without the sticky bit the rule does not apply.
        LinkCase{"AsRootOthersLinkInAPlainDirectory", true,
                 [](const fs::path& d) {
                   fs::create_directory(d / "open");
                   ASSERT_EQ(chmod((d / "open").c_str(), 0777), 0);
                   Link("../T.PIX", d / "open" / "L.PIX", kNobody);
                 },
                 "open/L.PIX", kGoesThrough, "T.PIX"}),
    [](const testing::TestParamInfo<LinkCase>& p) { return std::string(p.param.name); });

// The same rule for a saver without privileges, among three users: root
// owns the shared directory, another user plants a link there, nobody saves
// through it. A link of the directory's owner is followed.
TEST(SharedDirectoryLinks, AsRootPlantedForNobodyToSaveThrough) {
  if (!Root()) GTEST_SKIP() << "only root plants links of other users";
  constexpr uid_t kAnother = 4242;
  TempDir temp;
  ASSERT_EQ(chmod(temp.path().c_str(), 0755), 0);
  const fs::path shared = SharedDirectory(temp.path(), 0);
  const fs::path file = temp / "T.PIX";
  Write(file, "old");
  ASSERT_EQ(chown(file.c_str(), kNobody, kNogroup), 0);
  ASSERT_EQ(chown(temp.path().c_str(), kNobody, kNogroup), 0);  // nobody may write beside T.PIX
  Link(file.string(), shared / "ANOTHER.PIX", kAnother);
  Link(file.string(), shared / "ROOT.PIX", 0);
  struct Case {
    const char* link;
    int code;  // of the failure, 0: saved
  };
  for (const Case c : {Case{"ANOTHER.PIX", kAccessDenied}, Case{"ROOT.PIX", 0}}) {
    SCOPED_TRACE(c.link);
    const pid_t child = fork();
    if (child == 0) {
      if (setgid(kNogroup) != 0 || setuid(kNobody) != 0) _exit(100);
      FileFailure failure;
      _exit(Save((shared / c.link).string(), c.link, failure) ? 0 : failure.code);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), c.code);
    EXPECT_TRUE(fs::is_symlink(shared / c.link));
  }
  EXPECT_EQ(Bytes(file), "ROOT.PIX");
}

// ---- The owner of a replaced file --------------------------------------------

TEST(ReplacedFile, AsRootKeepsItsOwnerAndGroupWhereTheSaverMaySetThem) {
  if (!Root()) GTEST_SKIP() << "only root saves over another user's file";
  TempDir dir;
  for (const bool mayChown : {true, false}) {
    SCOPED_TRACE(mayChown ? "fchown works" : "fchown refused");
    const fs::path file = dir / "OLD.PIX";
    Write(file, "old");
    ASSERT_EQ(chown(file.c_str(), kNobody, kNogroup), 0);
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    InjectedFaults faults;
    if (!mayChown) {
      faults.Fail(Call::Fchown, EPERM);
      faults.Fail(Call::Fchown, EPERM, 1);  // nor the group alone
    }
    FileFailure failure;
    ASSERT_TRUE(Save(file.string(), "new", failure)) << FileErrorText(failure);
    const struct stat st = Status(file);
    EXPECT_EQ(Bytes(file), "new");
    EXPECT_EQ(st.st_uid, mayChown ? kNobody : 0u);
    EXPECT_EQ(st.st_gid, mayChown ? kNogroup : 0u);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    EXPECT_EQ(faults.Count(Call::Fchown), mayChown ? 1 : 2);
  }
}

// A saver without privileges who belongs to the file's group keeps the
// group; the owner becomes the saver.
TEST(ReplacedFile, AsRootPlantedForAMemberOfItsGroup) {
  if (!Root()) GTEST_SKIP() << "only root makes another user's file and a saver in its group";
  constexpr uid_t kOwner = 4343;
  constexpr gid_t kGroup = 4242;
  TempDir dir;
  ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
  const fs::path file = dir / "OLD.PIX";
  Write(file, "old");
  ASSERT_EQ(chown(file.c_str(), kOwner, kGroup), 0);
  ASSERT_EQ(chmod(file.c_str(), 0664), 0);
  const pid_t child = fork();
  if (child == 0) {
    const gid_t groups[] = {kGroup};
    if (setgroups(1, groups) != 0 || setgid(kNogroup) != 0 || setuid(kNobody) != 0) _exit(100);
    FileFailure failure;
    _exit(Save(file.string(), "new", failure) ? 0 : failure.code);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0);
  const struct stat st = Status(file);
  EXPECT_EQ(Bytes(file), "new");
  EXPECT_EQ(st.st_uid, kNobody);
  EXPECT_EQ(st.st_gid, kGroup);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
}

// ---- A file with more than one name --------------------------------------

// One step of the save of a file with two names, made to fail: which call
// and how many of its kind go first.
struct Step {
  Call call;
  int skip;
  int error;
};

struct HardLinkCase {
  const char* name;
  std::vector<Step> faults;
  FileFailure failure;  // code 0: the save goes through
  bool backupLeft = false;
};
void PrintTo(const HardLinkCase& c, std::ostream* os) { *os << c.name; }

class HardLinkedFile : public testing::TestWithParam<HardLinkCase> {};

const char kOldPicture[] = "2\r\n1\r\n4\r\n5\r\n";

TEST_P(HardLinkedFile, IsWrittenInPlaceAndNothingIsLost) {
  const HardLinkCase& hc = GetParam();
  TempDir dir;
  const fs::path file = dir / "OLD.PIX";
  const fs::path other = dir / "OTHER.PIX";
  Write(file, kOldPicture);
  ASSERT_EQ(chmod(file.c_str(), 0604), 0);
  fs::create_hard_link(file, other);
  const struct stat before = Status(file);
  const std::string fresh(100000, '7');
  FileFailure failure;
  bool saved;
  {
    InjectedFaults faults;
    for (const Step& s : hc.faults) faults.Fail(s.call, s.error, s.skip);
    saved = Save(file.string(), fresh, failure);
  }
  const std::vector<std::string> hidden = Hidden(dir.path());
  if (hc.failure.code == 0) {
    EXPECT_TRUE(saved) << FileErrorText(failure);
    EXPECT_EQ(Bytes(file), fresh);
  } else {
    EXPECT_FALSE(saved);
    EXPECT_EQ(FileErrorText(failure), FileErrorText(hc.failure));
  }
  if (hc.backupLeft) {
    // The one good copy of the old picture.
    ASSERT_EQ(hidden.size(), 1u);
    EXPECT_EQ(hidden[0].substr(0, 9), ".OLD.PIX.");
    EXPECT_EQ(hidden[0].substr(hidden[0].size() - 4), ".bak");
    EXPECT_EQ(Bytes(dir / hidden[0]), kOldPicture);
  } else {
    EXPECT_TRUE(hidden.empty()) << hidden[0];
    if (hc.failure.code != 0) {
      EXPECT_EQ(Bytes(file), kOldPicture);
    }
  }
  // The same file under both names, with its permission bits.
  const struct stat after = Status(file);
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_nlink, 2u);
  EXPECT_EQ(after.st_mode, before.st_mode);
  EXPECT_EQ(Status(other).st_ino, before.st_ino);
}

// The calls, in order: open the file for writing (open 1); create the backup
// under a temporary name (create 1); open the file to copy it (open 2), read
// it (read 1, 2), write and flush the backup (write 1, fsync 1), close the
// copy's file (close 1) and the backup (close 2); name the backup .bak
// (rename 1) and flush its folder (open 3, fsync 2, close 3); write the new
// content (write 2 and on), cut the file to its length (ftruncate 1), flush
// and close it (fsync 3, close 4); remove the backup (unlink 1). A failed
// write into the file brings the old content back from the backup: open 4
// (the backup) and 5 (the file), read, write, ftruncate, fsync, close 5
// and 6.
INSTANTIATE_TEST_SUITE_P(
    Cases, HardLinkedFile,
    testing::Values(
        HardLinkCase{"NoFault", {}, kGoesThrough},
        HardLinkCase{"OpeningTheFile", {{Call::Open, 0, EACCES}}, FailureFromErrno(EACCES)},
        HardLinkCase{"CreatingTheBackup", {{Call::Create, 0, ENOSPC}}, FailureFromErrno(ENOSPC)},
        HardLinkCase{"OpeningTheFileToCopyIt", {{Call::Open, 1, EMFILE}}, FailureFromErrno(EMFILE)},
        HardLinkCase{"ReadingTheOldContent", {{Call::Read, 0, EIO}}, FailureFromErrno(EIO)},
        HardLinkCase{"WritingTheBackup", {{Call::Write, 0, ENOSPC}}, FailureFromErrno(ENOSPC)},
        HardLinkCase{"FlushingTheBackup", {{Call::Sync, 0, EIO}}, FailureFromErrno(EIO)},
        HardLinkCase{"ClosingTheBackup", {{Call::Close, 1, EDQUOT}}, FailureFromErrno(EDQUOT)},
        HardLinkCase{"NamingTheBackup", {{Call::Rename, 0, EIO}}, FailureFromErrno(EIO)},
        HardLinkCase{"WritingTheFile", {{Call::Write, 1, ENOSPC}}, FailureFromErrno(ENOSPC)},
        HardLinkCase{"CuttingTheFile", {{Call::Truncate, 0, EIO}}, FailureFromErrno(EIO)},
        HardLinkCase{"FlushingTheFile", {{Call::Sync, 2, EIO}}, FailureFromErrno(EIO)},
        HardLinkCase{"ClosingTheFile", {{Call::Close, 3, ENOSPC}}, FailureFromErrno(ENOSPC)},
        // The save is done; the old picture stays beside it.
        HardLinkCase{"RemovingTheBackup", {{Call::Unlink, 0, EBUSY}}, kGoesThrough, true},
        // The file cannot be written, and the old content cannot be put back
        // either: the backup stays.
        HardLinkCase{"WritingTheFileAndRestoringIt", {{Call::Write, 1, ENOSPC}, {Call::Open, 4, EIO}},
                     FailureFromErrno(ENOSPC), true},
        HardLinkCase{"WritingTheFileAndRestoringItsContent", {{Call::Write, 1, ENOSPC}, {Call::Read, 2, EIO}},
                     FailureFromErrno(ENOSPC), true},
        HardLinkCase{"WritingTheFileAndClosingItRestored", {{Call::Write, 1, ENOSPC}, {Call::Close, 5, EIO}},
                     FailureFromErrno(ENOSPC), true}),
    [](const testing::TestParamInfo<HardLinkCase>& p) { return std::string(p.param.name); });

// ---- Leftovers of killed saves -----------------------------------------------

// A process that has ended, and one that lives until the end of the test.
class Processes {
 public:
  Processes() {
    dead_ = fork();
    if (dead_ == 0) _exit(0);
    waitpid(dead_, nullptr, 0);
    live_ = fork();
    if (live_ == 0) {
      pause();
      _exit(0);
    }
  }
  ~Processes() {
    kill(live_, SIGKILL);
    waitpid(live_, nullptr, 0);
  }
  pid_t dead() const { return dead_; }
  pid_t live() const { return live_; }

 private:
  pid_t dead_ = -1;
  pid_t live_ = -1;
};

TEST(Leftovers, ASaveRemovesThoseOfItsNameWhoseProcessIsGone) {
  TempDir dir;
  Processes processes;
  const std::string dead = std::to_string(processes.dead());
  const std::string live = std::to_string(processes.live());
  const std::string own = std::to_string(getpid());
  const std::string longName = std::string(251, 'N') + ".PIX";
  Write(dir / "OLD.PIX", "old");
  const std::map<std::string, bool> leftovers = {  // name: whether it stays
      {".OLD.PIX." + dead + "-12.tmp", false},
      {".OLD.PIX." + dead + "-999999.tmp", false},
      {".OLD.PIX." + live + "-13.tmp", true},    // its process still runs
      {".OLD.PIX." + own + "-14.tmp", true},     // this process's own
      {".OTHER.PIX." + dead + "-15.tmp", true},  // another name's
      {".OLD.PIX." + dead + "-16.bak", false},   // a backup: put back first, then removed
      {".OLD.PIX." + live + "-21.bak", true},    // a save under way elsewhere
      {".OLD.PIX." + dead + "-x.tmp", true},
      {".OLD.PIX." + dead + "-17.tmp~", true},
      {".OLD.PIX.-18.tmp", true},
      {"." + TempStem(longName) + "." + dead + "-19.tmp", true},  // removed by the save below
  };
  for (const auto& [name, stays] : leftovers) Write(dir / name, "half");
  fs::create_directory(dir / (".OLD.PIX." + dead + "-20.tmp"));  // not a file
  FileFailure failure;
  ASSERT_TRUE(Save((dir / "OLD.PIX").string(), "new", failure)) << FileErrorText(failure);
  for (const auto& [name, stays] : leftovers) EXPECT_EQ(fs::exists(dir / name), stays) << name;
  EXPECT_TRUE(fs::is_directory(dir / (".OLD.PIX." + dead + "-20.tmp")));
  EXPECT_EQ(Bytes(dir / "OLD.PIX"), "new");
  EXPECT_TRUE(fs::exists(dir / (".OLD.PIX." + live + "-21.bak")));

  // A long name's temporary files carry the shortened name.
  ASSERT_TRUE(Save((dir / longName).string(), "new", failure)) << FileErrorText(failure);
  EXPECT_FALSE(fs::exists(dir / ("." + TempStem(longName) + "." + dead + "-19.tmp")));
}

// A save killed half-way, for real: its temporary file goes with the next
// save of that name.
TEST(Leftovers, AKilledSavesFileGoesWithTheNextSave) {
  TempDir dir;
  const fs::path file = dir / "OLD.PIX";
  Write(file, "old");
  const pid_t child = fork();
  if (child == 0) {
    SafeWrite save;
    FileFailure failure;
    if (save.Begin(file.string(), SaveMode::Replace, failure)) raise(SIGKILL);
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  const std::vector<std::string> left = Hidden(dir.path());
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].substr(0, 9 + std::to_string(child).size()), ".OLD.PIX." + std::to_string(child));
  EXPECT_EQ(Bytes(file), "old");
  FileFailure failure;
  ASSERT_TRUE(Save(file.string(), "new", failure)) << FileErrorText(failure);
  EXPECT_TRUE(Hidden(dir.path()).empty());
  EXPECT_EQ(Bytes(file), "new");
}

// ---- Saves in place that were interrupted ------------------------------------

// Every backup and temporary file of a save, beside the file or in the state
// folder.
std::vector<std::string> SaveFiles(const fs::path& dir, const fs::path& stateFolder) {
  std::vector<std::string> names = Hidden(dir);
  if (fs::exists(stateFolder))
    for (const auto& entry : fs::directory_iterator(stateFolder)) names.push_back(entry.path().string());
  return names;
}

// The old picture is longer than the new one, so that a save stopped
// between its writing and its cutting leaves the new cells followed by old
// bytes.
const std::string kLongOld = "3\r\n3\r\n" + std::string(9, '1') + std::string(200000, '\n');
const char kShortNew[] = "1\r\n1\r\n7\r\n";

// A save in place killed for real before each of its calls in turn, a file
// with two names and a file whose folder takes no new file alike: the next
// load, or the next save, of the name finds the old picture whole (put back
// from the backup when the killed save had one, with a line saying so), in
// the same file under both names, and no backup is left.
TEST(InterruptedSave, KilledAtEveryStepTheNextLoadOrSaveFindsTheFileWhole) {
  for (const bool stateBackup : {false, true})
    for (const bool nextIsSave : {false, true}) {
      SCOPED_TRACE(std::string(stateBackup ? "backup in the state folder" : "backup beside") +
                   (nextIsSave ? ", then a save" : ", then a load"));
      int putBackSeen = 0;
      bool completed = false;
      for (int step = 1; !completed; ++step) {
        SCOPED_TRACE("killed before call " + std::to_string(step));
        ASSERT_LT(step, 100);
        const PrivateStateHome state;
        TempDir dir;
        const fs::path file = dir / "OLD.PIX";
        Write(file, kLongOld);
        // The second name makes the save write in place beside; without
        // it, the folder's refusal does.
        if (!stateBackup) fs::create_hard_link(file, dir / "OTHER.PIX");
        const ino_t inode = Status(file).st_ino;
        const pid_t child = fork();
        if (child == 0) {
          InjectedFaults faults;
          // The temporary file beside it cannot be made: the folder refuses.
          if (stateBackup) faults.Fail(Call::Create, EACCES);
          int calls = 0;
          faults.before = [&](Call) {
            if (++calls == step) raise(SIGKILL);
          };
          FileFailure failure;
          _exit(Save(file.string(), kShortNew, failure) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        if (WIFEXITED(status)) {
          // Past the last call: the save went through.
          ASSERT_EQ(WEXITSTATUS(status), 0);
          EXPECT_EQ(Bytes(file), kShortNew);
          EXPECT_TRUE(SaveFiles(dir.path(), state.folder()).empty());
          completed = true;
          continue;
        }
        ASSERT_TRUE(WIFSIGNALED(status));
        bool hadBackup = false;
        for (const std::string& name : SaveFiles(dir.path(), state.folder()))
          hadBackup = hadBackup || name.substr(name.size() - 4) == ".bak";
        FileFailure failure;
        bool putBack = false;
        if (nextIsSave) {
          SafeWrite save;
          ASSERT_TRUE(save.Begin(file.string(), SaveMode::Replace, failure)) << FileErrorText(failure);
          putBack = save.putBack();
          // What the save found before it wrote (compared, not printed).
          EXPECT_TRUE(Bytes(file) == kLongOld);
          ASSERT_TRUE(save.Commit("third", failure)) << FileErrorText(failure);
          EXPECT_EQ(Bytes(file), "third");
          EXPECT_TRUE(SaveFiles(dir.path(), state.folder()).empty());
        } else {
          std::string bytes;
          ASSERT_TRUE(ReadWholeFile(file.string(), bytes, failure, &putBack)) << FileErrorText(failure);
          EXPECT_TRUE(bytes == kLongOld);
          for (const std::string& name : SaveFiles(dir.path(), state.folder()))
            EXPECT_NE(name.substr(name.size() - 4), ".bak") << name;
        }
        EXPECT_EQ(putBack, hadBackup);
        putBackSeen += putBack ? 1 : 0;
        // A file of one name in a folder that takes files is replaced by
        // the next save.
        if (!(stateBackup && nextIsSave)) {
          EXPECT_EQ(Status(file).st_ino, inode);
        }
        if (!stateBackup) {
          EXPECT_EQ(Status(dir / "OTHER.PIX").st_ino, inode);
        }
      }
      // The kills met the backup in place at several steps.
      EXPECT_GE(putBackSeen, 4);
    }
}

// The backup is put back only when its save's process is gone, and only
// into the file it was made for; a failure to put it back is the load's
// failure, and the backup stays.
TEST(InterruptedSave, OnlyAGoneProcesssBackupIsPutBack) {
  TempDir dir;
  Processes processes;
  const std::string dead = std::to_string(processes.dead());
  const std::string live = std::to_string(processes.live());
  Write(dir / "A.PIX", "half written");
  Write(dir / (".A.PIX." + live + "-1.bak"), "saving elsewhere");
  Write(dir / "B.PIX", "half written");
  Write(dir / (".B.PIX." + dead + "-2.bak"), "the old picture");
  Write(dir / (".B.PIX." + dead + "-3.tmp"), "a backup not yet whole");
  FileFailure failure;
  std::string bytes;
  bool putBack = true;
  ASSERT_TRUE(ReadWholeFile((dir / "A.PIX").string(), bytes, failure, &putBack));
  EXPECT_FALSE(putBack);
  EXPECT_EQ(bytes, "half written");
  {
    InjectedFaults faults;
    faults.Fail(Call::Open, EIO, 1);  // the file, to write the backup into
    EXPECT_FALSE(ReadWholeFile((dir / "B.PIX").string(), bytes, failure, &putBack));
    EXPECT_EQ(FileErrorText(failure), "Device error (error 5)");
  }
  EXPECT_TRUE(fs::exists(dir / (".B.PIX." + dead + "-2.bak")));
  // Through a link, to the file it leads to.
  Link("B.PIX", dir / "LINK.PIX");
  ASSERT_TRUE(ReadWholeFile((dir / "LINK.PIX").string(), bytes, failure, &putBack));
  EXPECT_TRUE(putBack);
  EXPECT_EQ(bytes, "the old picture");
  std::vector<std::string> left = Hidden(dir.path());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{".A.PIX." + live + "-1.bak", ".B.PIX." + dead + "-3.tmp"}));
}

// A pid no process has: a backup named so is always one of a gone save.
const char kNoSuchPid[] = "2147483647";

// What stands at a backup's name, made by the test: all but a plain file of
// the user's own, of one name, no larger than a load reads, is left alone
// and named once. Each is tried in a child process of its own that ends
// after a minute, so that a read that blocks fails the case.
struct UnfitBackup {
  const char* name;
  std::function<void(const fs::path& backup, const fs::path& dir)> make;
  const char* why;
};

TEST(InterruptedSave, ABackupUnfitToPutBackIsLeftAloneAndNamedOnce) {
  const UnfitBackup cases[] = {
      {"larger than a load reads",
       [](const fs::path& backup, const fs::path&) {
         Write(backup, "1\r\n1\r\n");
         fs::resize_file(backup, static_cast<uintmax_t>(kLargestFileToRead) + 1);  // sparse
       },
       "it is larger than a picture file can be (64 MiB)"},
      {"two names",
       [](const fs::path& backup, const fs::path& dir) {
         Write(dir / "KEEP.PIX", "1\r\n1\r\n3\r\n");
         fs::create_hard_link(dir / "KEEP.PIX", backup);
       },
       "it has more than one name"},
      {"a pipe", [](const fs::path& backup, const fs::path&) { ASSERT_EQ(mkfifo(backup.c_str(), 0600), 0); },
       "it is not a plain file"},
      {"a folder", [](const fs::path& backup, const fs::path&) { fs::create_directory(backup); },
       "it is not a plain file"},
      {"a link to a private file",
       [](const fs::path& backup, const fs::path& dir) {
         Write(dir / "secret", "1\r\n1\r\n9\r\n");
         ASSERT_EQ(chmod((dir / "secret").c_str(), 0600), 0);
         fs::create_symlink(dir / "secret", backup);
       },
       "it is a symbolic link"},
  };
  for (const UnfitBackup& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const fs::path file = dir / "CAT.PIX";
    const fs::path backup = dir / (std::string(".CAT.PIX.") + kNoSuchPid + "-1.bak");
    Write(file, "mine");
    c.make(backup, dir.path());
    const std::string note = "left alone " + backup.string() + ", a backup of an interrupted save of " +
                             file.string() + ": " + c.why + "\n";
    EXPECT_EQ(AsUser(geteuid(), [&] {
                std::string wrong;
                const CapturedNotes notes;
                for (int load = 0; load < 2; ++load) {
                  std::string bytes;
                  FileFailure failure;
                  bool putBack = true;
                  wrong += Expect(ReadWholeFile(file.string(), bytes, failure, &putBack), FileErrorText(failure));
                  wrong += Expect(bytes == "mine" && !putBack, "loaded " + bytes);
                }
                FileFailure failure;
                wrong += Expect(Save(file.string(), "new", failure), FileErrorText(failure));
                wrong += Expect(notes.text() == note, "the notes: " + notes.text());
                return wrong;
              }),
              "");
    EXPECT_EQ(Bytes(file), "new");
    struct stat st {};
    EXPECT_EQ(lstat(backup.c_str(), &st), 0);  // left where it was
  }
}

// ---- Backups another user planted ---------------------------------------------

// In /tmp (sticky: the victim cannot remove them) and in a group's folder
// (where links are followed), the attacker plants backups of the victim's
// CAT.PIX, named for a process that is gone: a file of theirs, a pipe, a
// link to the victim's private file. The victim's loads, saves and pixconv
// put none of them back, name each once, and never block.
TEST(TwoUsers, AsRootBackupsPlantedByAnotherUserAreNeverPutBack) {
  SKIP_UNLESS_TWO_USERS();
  const TwoUserFolders folders;
  const fs::path secret = folders.victim() / "secret.pix";
  const std::string bak = std::string(".CAT.PIX.") + kNoSuchPid;
  const fs::path planted[] = {folders.shared() / (bak + "-1.bak"), folders.shared() / (bak + "-2.bak"),
                              folders.group() / (bak + "-3.bak"), folders.group() / (bak + "-4.bak")};
  ASSERT_EQ(AsUser(kVictim, [&] {
              Write(folders.shared() / "CAT.PIX", "mine");
              Write(folders.group() / "CAT.PIX", "mine");
              Write(secret, "1\r\n1\r\n9\r\n");
              return Expect(chmod(secret.c_str(), 0600) == 0, "chmod");
            }),
            "");
  ASSERT_EQ(AsUser(kAttacker, [&] {
              Write(planted[0], "1\r\n1\r\n4\r\n");
              std::string wrong = Expect(mkfifo(planted[1].c_str(), 0666) == 0, "mkfifo");
              wrong += Expect(symlink(secret.c_str(), planted[2].c_str()) == 0, "symlink");
              Write(planted[3], "1\r\n1\r\n4\r\n");
              return wrong;
            }),
            "");
  const auto why = [&](int i) {
    static const char* const kWhy[] = {"it belongs to another user", "it is not a plain file",
                                       "it is a symbolic link", "it belongs to another user"};
    const fs::path file = planted[i].parent_path() / "CAT.PIX";
    return "left alone " + planted[i].string() + ", a backup of an interrupted save of " + file.string() + ": " +
           kWhy[i] + "\n";
  };
  // A load, then a save, in the shared folder: each named once.
  EXPECT_EQ(AsUser(kVictim, [&] {
              const CapturedNotes notes;
              const fs::path file = folders.shared() / "CAT.PIX";
              std::string bytes;
              FileFailure failure;
              bool putBack = true;
              std::string wrong = Expect(ReadWholeFile(file.string(), bytes, failure, &putBack), FileErrorText(failure));
              wrong += Expect(bytes == "mine" && !putBack, "loaded " + bytes);
              wrong += Expect(Save(file.string(), "new", failure), FileErrorText(failure));
              wrong += Expect(Bytes(file) == "new", "saved " + Bytes(file));
              const std::string told = notes.text();
              wrong += Expect(told == why(0) + why(1) || told == why(1) + why(0), "the notes: " + told);
              return wrong;
            }),
            "");
  // pixconv, in the group's folder: show and export read the file, and say
  // so in pixconv's name.
  EXPECT_EQ(AsUser(kVictim, [&] {
              const fs::path file = folders.group() / "CAT.PIX";
              Write(file, "1\r\n1\r\n2\r\n");
              std::ostringstream out, err;
              std::string wrong;
              wrong += Expect(RunPixconv({"show", file.string()}, out, err) == 0, "show: " + err.str());
              wrong += Expect(RunPixconv({"export", file.string(), (folders.victim() / "out.png").string()}, out,
                                         err) == 0,
                              "export: " + err.str());
              wrong += Expect(Bytes(file) == "1\r\n1\r\n2\r\n", "the file became " + Bytes(file));
              std::string expected = "pixconv: " + why(2) + "pixconv: " + why(3);
              std::string other = "pixconv: " + why(3) + "pixconv: " + why(2);
              wrong += Expect(err.str() == expected || err.str() == other, "said: " + err.str());
              return wrong;
            }),
            "");
  for (const fs::path& path : planted) {
    struct stat st {};
    EXPECT_EQ(lstat(path.c_str(), &st), 0) << path;
  }
  EXPECT_EQ(Bytes(secret), "1\r\n1\r\n9\r\n");
}

// ---- A writable file in a folder that takes no new file -----------------------

// Written in place, its backup in the state folder under a name made of the
// file's folder and name while the writing goes on, and gone afterwards.
// Root may write into any folder: there the folder's refusal is played.
TEST(ReadOnlyFolder, AWritableFileIsSavedInPlaceWithItsBackupInTheStateFolder) {
  const PrivateStateHome state;
  TempDir dir;
  const fs::path folder = dir / "50% off";
  fs::create_directory(folder);
  const fs::path file = folder / "OLD.PIX";
  Write(file, kOldPicture);
  const ino_t inode = Status(file).st_ino;
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  InjectedFaults faults;
  if (Root()) faults.Fail(Call::Create, EACCES);
  std::vector<std::string> duringWrite;
  std::string backupBytes;
  faults.before = [&](Call call) {
    if (call != Call::Write || !duringWrite.empty()) return;
    for (const auto& entry : fs::directory_iterator(state.folder())) {
      duringWrite.push_back(entry.path().filename().string());
      backupBytes = Bytes(entry.path());
    }
  };
  FileFailure failure;
  ASSERT_TRUE(Save(file.string(), "new", failure)) << FileErrorText(failure);
  EXPECT_EQ(Bytes(file), "new");
  EXPECT_EQ(Status(file).st_ino, inode);
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
  EXPECT_EQ(Tree(folder), (std::map<std::string, std::string>{{"OLD.PIX", "new"}}));
  // The first write is the backup's own: its temporary name, before it is
  // whole; the backup's prefix names the folder and the file.
  ASSERT_EQ(duringWrite.size(), 1u);
  const std::string prefix = "backup-" + std::string(fs::canonical(folder)) + "/OLD.PIX.";
  std::string escaped;
  for (const char c : prefix) escaped += c == '/' ? "%2F" : c == '%' ? "%25" : std::string(1, c);
  EXPECT_EQ(duringWrite[0].substr(0, escaped.size()), escaped);
  EXPECT_EQ(duringWrite[0].substr(duringWrite[0].size() - 4), ".tmp");
  EXPECT_TRUE(fs::is_empty(state.folder()));
  EXPECT_EQ(Status(state.folder()).st_mode & 07777, 0700u);

  // A new file there is still refused.
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  if (Root()) faults.Fail(Call::Create, EACCES);
  EXPECT_FALSE(Save((folder / "NEW.PIX").string(), "new", failure));
  EXPECT_EQ(FileErrorText(failure), "Access denied (error 5)");
  ASSERT_EQ(chmod(folder.c_str(), 0755), 0);
}

// ---- Saves that must not replace ---------------------------------------------

struct NoReplaceCase {
  const char* name;
  std::vector<Step> faults;  // how the file system places the new file
  Call placedBy;             // the call that put the file in place
};
void PrintTo(const NoReplaceCase& c, std::ostream* os) { *os << c.name; }

class NoReplace : public testing::TestWithParam<NoReplaceCase> {};

// A file that appears between the start of the save and its end is kept,
// and the save reports that it exists.
TEST_P(NoReplace, KeepsAFileThatAppearedMeanwhile) {
  const NoReplaceCase& nc = GetParam();
  TempDir dir;
  for (const bool appears : {false, true}) {
    SCOPED_TRACE(appears ? "a file appears" : "nothing appears");
    const fs::path file = dir / (appears ? "B.PIX" : "A.PIX");
    InjectedFaults faults;
    for (const Step& s : nc.faults) faults.Fail(s.call, s.error, s.skip);
    SafeWrite save;
    FileFailure failure;
    ASSERT_TRUE(save.Begin(file.string(), SaveMode::NoReplace, failure)) << FileErrorText(failure);
    if (appears) Write(file, "theirs");
    const bool saved = save.Commit("mine", failure);
    EXPECT_EQ(saved, !appears);
    if (appears) {
      EXPECT_EQ(FileErrorText(failure), "File exists (error 17)");
    }
    EXPECT_EQ(Bytes(file), appears ? "theirs" : "mine");
    EXPECT_EQ(Status(file).st_nlink, 1u);
    EXPECT_TRUE(Hidden(dir.path()).empty());
    // Where only a look is left, it sees the file and renames nothing.
    EXPECT_EQ(faults.Count(Call::Rename), nc.placedBy == Call::Rename && !appears ? 1 : 0);
    EXPECT_EQ(faults.Count(Call::Link), nc.placedBy == Call::RenameNoReplace ? 0 : 1);
  }
  // An existing name, a dangling link included, is refused at the start.
  Link("NOWHERE.PIX", dir / "L.PIX");
  for (const char* name : {"A.PIX", "L.PIX"}) {
    SafeWrite save;
    FileFailure failure;
    EXPECT_FALSE(save.Begin((dir / name).string(), SaveMode::NoReplace, failure));
    EXPECT_EQ(failure.code, EEXIST);
  }
  EXPECT_FALSE(fs::exists(dir / "NOWHERE.PIX"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NoReplace,
    testing::Values(NoReplaceCase{"RenameWithoutReplacing", {}, Call::RenameNoReplace},
                    // renameat2 unknown to the file system, or to the system.
                    NoReplaceCase{"LinkWhereRenameCannot", {{Call::RenameNoReplace, 0, EINVAL}}, Call::Link},
                    NoReplaceCase{"LinkOnAnOldSystem", {{Call::RenameNoReplace, 0, ENOSYS}}, Call::Link},
                    // Neither: a check just before the rename is all there is.
                    NoReplaceCase{"NoHardLinksEither",
                                  {{Call::RenameNoReplace, 0, EINVAL}, {Call::Link, 0, EPERM}},
                                  Call::Rename}),
    [](const testing::TestParamInfo<NoReplaceCase>& p) { return std::string(p.param.name); });

// ---- Long names --------------------------------------------------------------

// Up to the longest name a directory holds, replacing or not, in place or
// not: the temporary file's name is shortened to fit.
TEST(LongNames, SaveUpToTheLongestName) {
  TempDir dir;
  for (const size_t length : {200u, 232u, 233u, 236u, 255u}) {
    SCOPED_TRACE(length);
    const std::string name = (dir / (std::string(length - 4, 'N') + ".PIX")).string();
    FileFailure failure;
    ASSERT_TRUE(Save(name, "one", failure, SaveMode::NoReplace)) << FileErrorText(failure);
    ASSERT_TRUE(Save(name, "two", failure)) << FileErrorText(failure);
    EXPECT_EQ(Bytes(name), "two");
    const std::string other = (dir / ("H" + std::to_string(length))).string();
    fs::create_hard_link(name, other);
    ASSERT_TRUE(Save(name, "three", failure)) << FileErrorText(failure);
    EXPECT_EQ(Bytes(other), "three");
    EXPECT_TRUE(Hidden(dir.path()).empty());
    EXPECT_LE(TempStem(fs::path(name).filename().string()).size() + 23, 255u);
  }
  const std::string tooLong = (dir / (std::string(252, 'N') + ".PIX")).string();
  FileFailure failure;
  EXPECT_FALSE(Save(tooLong, "x", failure));
  EXPECT_EQ(FileErrorText(failure), "Name too long (error 36)");
}

// Two names that agree in more bytes than a temporary file's stem keeps: a
// save in place of A killed after its backup was made is put back into A,
// never into B.
TEST(LongNames, TwoThatBeginAlikeKeepTheirBackupsApart) {
  TempDir dir;
  const std::string same(240, 'N');
  const fs::path a = dir / (same + "A.PIX"), b = dir / (same + "B.PIX");
  Write(a, kLongOld);
  Write(b, "the other picture");
  fs::create_hard_link(a, dir / "SECOND.PIX");  // written in place, with a backup
  const pid_t child = fork();
  if (child == 0) {
    SafeWrite save;
    FileFailure failure;
    if (save.Begin(a.string(), SaveMode::Replace, failure)) raise(SIGKILL);
    _exit(1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  // Begin made the backup, then the save died: A's content is whole, its
  // backup waits beside it.
  Write(a, kShortNew);  // as if the killed save had written part of it
  std::string bytes;
  FileFailure failure;
  bool putBack = true;
  ASSERT_TRUE(ReadWholeFile(b.string(), bytes, failure, &putBack)) << FileErrorText(failure);
  EXPECT_FALSE(putBack);
  EXPECT_EQ(bytes, "the other picture");
  ASSERT_TRUE(ReadWholeFile(a.string(), bytes, failure, &putBack)) << FileErrorText(failure);
  EXPECT_TRUE(putBack);
  EXPECT_TRUE(bytes == kLongOld);
  EXPECT_TRUE(Hidden(dir.path()).empty());
  EXPECT_NE(TempStem(a.filename().string()), TempStem(b.filename().string()));
}

}  // namespace
