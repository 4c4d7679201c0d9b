// Fuzz target of the put-back of an interrupted save's backup
// (PutBackInterruptedSave, under every load and save). Each input lays out
// a picture folder and a state folder: the picture A, a picture B whose
// backups must never reach A (a name that begins as A's does, or, for long
// names, one that agrees with A in more bytes than a temporary file's stem
// keeps), and up to eight files with names like backups and temporary
// files, each a plain file of the user's own, another user's (when the
// fuzzer runs as root), a link, a pipe, a folder, a second name of a
// private file, or a sparse file larger than a load reads, with a time of
// its own. Then A is loaded, saved or shown by pixconv, and the folders are
// held against a model written from the rules:
//   - a backup of A is one named ".STEM.<pid>-<n>.bak" beside it (the stem
//     from TempStem) or "backup-<A's path escaped>.<pid>-<n>.bak" in a state
//     folder that may be used, pid 1 to 2^31 - 1 of a process that is gone,
//     n 1 to 6 digits;
//   - one that is the user's own plain file of one name, no larger than a
//     load reads, is fit: the newest fit one's content is put back and all
//     fit ones go;
//   - every other backup of A stays and is named once, with why; a state
//     folder that may not be used is named once too;
//   - a save removes the temporary files of A of gone processes that are
//     plain files; nothing else in either folder changes, and the private
//     file never does.
// A pipe that blocked the reader would stop the run (libFuzzer's timeout).
#include <fcntl.h>
#include <fuzzer/FuzzedDataProvider.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "pixconv/pixconv.h"
#include "pixfile/file_io.h"
#include "pixfile/file_notes.h"
#include "pixfile/shown_name.h"
#include "tests/fuzz/fuzz_work_dir.h"

namespace fs = std::filesystem;

namespace {

fs::path workDir;
constexpr uid_t kAnotherUser = 65533;

[[noreturn]] void Fail(const char* what, const std::string& detail = "") {
  std::fprintf(stderr, "put_back_fuzz: %s\n%s\n", what, detail.c_str());
  std::abort();
}

void Check(bool ok, const char* what, const std::string& detail = "") {
  if (!ok) Fail(what, detail);
}

std::string ReadFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

bool Exists(const fs::path& path) {
  struct stat st {};
  return lstat(path.c_str(), &st) == 0;
}

enum Kind { Own, Others, Link, Pipe, Folder, SecondName, Large, Dangling, kKinds };

const char* Why(Kind kind, bool root) {
  switch (kind) {
    case Others: return root ? "it belongs to another user" : nullptr;
    case Link:
    case Dangling: return "it is a symbolic link";
    case Pipe:
    case Folder: return "it is not a plain file";
    case SecondName: return "it has more than one name";
    case Large: return "it is larger than a picture file can be (64 MiB)";
    default: return nullptr;  // fit
  }
}

bool PlainFile(Kind kind) { return kind == Own || kind == Others || kind == SecondName || kind == Large; }

// "<pid>-<n>" of a process that is gone, by the rules of the names.
bool GonePid(const std::string& numbers) {
  const size_t dash = numbers.find('-');
  if (dash == std::string::npos || dash < 1 || dash > 10) return false;
  const std::string pid = numbers.substr(0, dash), n = numbers.substr(dash + 1);
  if (n.empty() || n.size() > 6) return false;
  for (const char c : pid + n)
    if (c < '0' || c > '9') return false;
  const long long value = std::stoll(pid);
  if (value < 1 || value > INT_MAX || value == getpid()) return false;
  return kill(static_cast<pid_t>(value), 0) != 0 && errno == ESRCH;
}

// The prefix of the state folder's backups of the file at path (short
// names only).
std::string StatePrefix(const std::string& path) {
  std::string escaped;
  for (const char c : path) escaped += c == '%' ? "%25" : c == '/' ? "%2F" : std::string(1, c);
  return "backup-" + escaped + ".";
}

struct Entry {
  fs::path path;
  Kind kind;
  std::string content;
  bool backup = false;  // named as a backup of A of a gone process
  bool temp = false;    // named as a temporary file of A of a gone process
};

std::string Cleaned(std::string text) {
  for (char& c : text)
    if (c == '/' || c == '\0') c = 'x';
  return text;
}

void Reset() {
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(workDir, ec)) {
    // A folder that only root may enter again.
    chmod(entry.path().c_str(), 0700);
    fs::remove_all(entry.path(), ec);
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* base = fs::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
  workDir = EnterFuzzWorkDir(std::string(base) + "/put-back-fuzz-XXXXXX");
  if (workDir.empty()) Fail("no temporary directory");
  workDir = fs::canonical(workDir);
  setenv("XDG_STATE_HOME", (workDir / "state").c_str(), 1);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  Reset();
  ForgetToldFileNotes();
  const bool root = geteuid() == 0;
  const fs::path pics = workDir / "pics";
  const fs::path stateHome = workDir / "state";
  const fs::path state = stateHome / "pixed";
  fs::create_directories(pics);
  fs::create_directories(workDir / "private");
  const fs::path secret = workDir / "private" / "secret.pix";
  WriteFile(secret, "1\r\n1\r\n9\r\n");

  const bool longNames = in.ConsumeBool();
  const std::string a = longNames ? std::string(240, 'N') + "A.PIX" : "CAT.PIX";
  const std::string b = longNames ? std::string(240, 'N') + "B.PIX" : (in.ConsumeBool() ? "CAT.PIX.1" : "CAT");
  const fs::path fileA = pics / a;
  Check(TempStem(a) != TempStem(b), "two names share the stem of their backups", b);
  WriteFile(fileA, "the picture");
  WriteFile(pics / b, "the other picture");

  // The state folder: none, the user's own, one others may write, another
  // user's, a link to one.
  const int stateKind = in.ConsumeIntegralInRange(0, 4);
  std::string stateRefusal;
  if (stateKind > 0) {
    fs::create_directories(stateHome);
    if (stateKind == 4) {
      fs::create_directory(workDir / "real-state");
      chmod((workDir / "real-state").c_str(), 0700);
      fs::create_directory_symlink(workDir / "real-state", state);
      stateRefusal = "is a symbolic link, not a folder";
    } else {
      fs::create_directory(state);
      chmod(state.c_str(), stateKind == 2 ? 0770 : 0700);
      if (stateKind == 2) stateRefusal = "may be written by other users";
      if (stateKind == 3 && root && chown(state.c_str(), kAnotherUser, kAnotherUser) == 0)
        stateRefusal = "belongs to another user";
    }
  }
  const bool stateUsable = stateKind > 0 && stateRefusal.empty();

  std::vector<Entry> entries;
  const int count = in.ConsumeIntegralInRange(0, 8);
  for (int i = 0; i < count; ++i) {
    const bool ofA = in.ConsumeBool();
    const bool inState = !longNames && stateKind > 0 && in.ConsumeIntegralInRange(0, 3) == 0;
    std::string pid;
    switch (in.ConsumeIntegralInRange(0, 4)) {
      case 0: pid = "2147483647"; break;
      case 1: pid = std::to_string(in.ConsumeIntegralInRange(4194305, 999999999)); break;
      case 2: pid = std::to_string(getpid()); break;
      case 3: pid = "1"; break;
      default: pid = Cleaned(in.ConsumeRandomLengthString(10)); break;
    }
    const std::string n = in.ConsumeBool() ? std::to_string(in.ConsumeIntegralInRange(0, 999999))
                                           : Cleaned(in.ConsumeRandomLengthString(6));
    const int endingKind = in.ConsumeIntegralInRange(0, 3);
    const std::string ending = endingKind <= 1 ? ".bak" : endingKind == 2 ? ".tmp" : Cleaned(in.ConsumeRandomLengthString(4));
    const Kind kind = static_cast<Kind>(in.ConsumeIntegralInRange(0, kKinds - 1));
    const int age = in.ConsumeIntegralInRange(0, 16);
    const std::string& owner = ofA ? a : b;
    const fs::path folder = inState ? (stateKind == 4 ? workDir / "real-state" : state) : pics;
    const std::string prefix =
        inState ? StatePrefix((pics / owner).string()) : "." + TempStem(owner) + ".";
    Entry e;
    e.path = folder / (prefix + pid + "-" + n + ending);
    e.kind = kind;
    e.content = "1\r\n1\r\n" + std::to_string(i) + "\r\n";
    // Whose it is by its name alone: B's prefix and a pid that is not one
    // can spell a name of A's.
    const std::string name = e.path.filename().string();
    const std::string prefixOfA = inState ? StatePrefix(fileA.string()) : "." + TempStem(a) + ".";
    const auto named = [&](const std::string& end) {
      if (name.size() < prefixOfA.size() + end.size() || name.compare(0, prefixOfA.size(), prefixOfA) != 0 ||
          name.compare(name.size() - end.size(), end.size(), end) != 0)
        return false;
      return GonePid(name.substr(prefixOfA.size(), name.size() - prefixOfA.size() - end.size()));
    };
    // Only where the put-back looks: beside A, or in a state folder it may
    // use (not through a link, not another's).
    const bool looked = !inState || stateUsable;
    e.backup = looked && named(".bak");
    e.temp = looked && named(".tmp");
    if (e.path.filename().string().size() > 255 || Exists(e.path)) continue;
    bool made = true;
    switch (kind) {
      case Own: WriteFile(e.path, e.content); break;
      case Others:
        WriteFile(e.path, e.content);
        if (root && chown(e.path.c_str(), kAnotherUser, kAnotherUser) != 0) made = false;
        break;
      case Link: made = symlink(secret.c_str(), e.path.c_str()) == 0; break;
      case Pipe: made = mkfifo(e.path.c_str(), 0600) == 0; break;
      case Folder: made = mkdir(e.path.c_str(), 0700) == 0; break;
      case SecondName: made = link(secret.c_str(), e.path.c_str()) == 0; break;
      case Large:
        WriteFile(e.path, e.content);
        made = truncate(e.path.c_str(), kLargestFileToRead + 1) == 0;
        break;
      default: made = symlink((workDir / "nowhere").c_str(), e.path.c_str()) == 0; break;
    }
    if (!made) {
      std::error_code ec;
      fs::remove(e.path, ec);
      continue;
    }
    const struct timespec times[2] = {{1000000 + age, 0}, {1000000 + age, 0}};
    utimensat(AT_FDCWD, e.path.c_str(), times, AT_SYMLINK_NOFOLLOW);
    entries.push_back(e);
  }

  // The model's answer.
  std::vector<const Entry*> fit;
  std::multiset<std::string> notes;
  if (stateKind > 0 && !stateRefusal.empty())
    notes.insert("the state folder " + ShownName(state.string()) + " " + stateRefusal +
                 "; nothing is kept there and no backup there is put back");
  for (const Entry& e : entries) {
    if (!e.backup) continue;
    const char* why = Why(e.kind, root);
    if (why == nullptr)
      fit.push_back(&e);
    else
      notes.insert("left alone " + ShownName(e.path.string()) + ", a backup of an interrupted save of " +
                   ShownName(fileA.string()) + ": " + why);
  }
  std::set<std::string> newest;  // the contents one of which is put back
  long newestAge = -1;
  for (const Entry* e : fit) {
    struct stat st {};
    lstat(e->path.c_str(), &st);
    if (st.st_mtim.tv_sec > newestAge) {
      newestAge = st.st_mtim.tv_sec;
      newest.clear();
    }
    if (st.st_mtim.tv_sec == newestAge) newest.insert(e->content);
  }

  // What the program does.
  std::multiset<std::string> told;
  SetFileNoteSink([&told](const std::string& note) { told.insert(note); });
  const int operation = in.ConsumeIntegralInRange(0, 2);
  bool putBack = false;
  std::string loaded;
  if (operation == 0) {
    FileFailure failure;
    Check(ReadWholeFile(fileA.string(), loaded, failure, &putBack), "the load failed", FileErrorText(failure));
    Check(loaded == ReadFile(fileA), "the load read other bytes than the file holds");
  } else if (operation == 1) {
    SafeWrite save;
    FileFailure failure;
    Check(save.Begin(fileA.string(), SaveMode::Replace, failure), "the save could not begin", FileErrorText(failure));
    putBack = save.putBack();
    loaded = ReadFile(fileA);
    Check(save.Commit("saved", failure), "the save failed", FileErrorText(failure));
    Check(ReadFile(fileA) == "saved", "the save did not write the file");
  } else {
    SetFileNoteSink({});
    std::ostringstream out, err;
    RunPixconv({"show", fileA.string()}, out, err);
    SetFileNoteSink([&told](const std::string& note) { told.insert(note); });
    std::istringstream lines(err.str());
    for (std::string line; std::getline(lines, line);) {
      if (line == "pixconv: " + ShownName(fileA.string()) + " was put back from the backup of an interrupted save")
        putBack = true;
      else if (line.rfind("pixconv: left alone ", 0) == 0 || line.rfind("pixconv: the state folder ", 0) == 0)
        told.insert(line.substr(9));
    }
    loaded = ReadFile(fileA);
  }
  SetFileNoteSink({});

  std::string layout;
  for (const Entry& e : entries)
    layout += e.path.filename().string() + " kind " + std::to_string(e.kind) + (e.backup ? " backup" : "") +
              (e.temp ? " temp" : "") + "\n";
  Check(putBack == !fit.empty(), "a fit backup was not put back, or an unfit one was", layout);
  if (fit.empty())
    Check(loaded == "the picture", "the picture changed with no fit backup", layout + loaded);
  else
    Check(newest.count(loaded) == 1, "what was put back is not the newest fit backup", layout + loaded);
  Check(told == notes, "the notes are not those of the unfit backups, once each", layout);
  for (const Entry& e : entries) {
    const bool fitOne = std::find(fit.begin(), fit.end(), &e) != fit.end();
    const bool removedTemp = operation == 1 && e.temp && PlainFile(e.kind);
    Check(Exists(e.path) == !(fitOne || removedTemp), "a file was removed, or one was left",
          e.path.filename().string() + "\n" + layout);
  }
  Check(ReadFile(pics / b) == "the other picture", "the other picture changed", layout);
  Check(ReadFile(secret) == "1\r\n1\r\n9\r\n", "the private file changed", layout);
  return 0;
}
