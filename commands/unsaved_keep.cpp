#include "commands/unsaved_keep.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <new>
#include <vector>

#include "commands/picture_cells.h"
#include "commands/picture_origin.h"
#include "graphics/console.h"
#include "graphics/framebuffer.h"
#include "graphics/storage.h"
#include "pixfile/file_io.h"
#include "pixfile/pix_file.h"
#include "pixfile/pix_format.h"
#include "pixfile/state_folder.h"
#include "screen/editor_state.h"

namespace {

KeepClock keepClock = nullptr;

// Where the next start finds the name of the file kept last.
constexpr const char* kNoticeName = "unsaved-notice";

std::string PictureBytes() {
  PixFile file;
  WritePixPicture(file, ShownPixPicture());
  return file.bytes;
}

// A kept file's name: "unsaved-", 8 digits, "-", 6 digits, then "-N" with
// N from 2 up, or nothing, and ".PIX". Its order among the others: the time,
// then N.
struct KeptName {
  std::string stamp;
  unsigned long number = 1;
  std::string name;
};

bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool ParseKeptName(const std::string& name, KeptName& kept) {
  const std::string prefix = "unsaved-";
  const std::string suffix = ".PIX";
  if (name.size() < prefix.size() + 15 + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return false;
  const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  if (!AllDigits(middle.substr(0, 8)) || middle[8] != '-' || !AllDigits(middle.substr(9, 6))) return false;
  kept.stamp = middle.substr(0, 15);
  kept.name = name;
  if (middle.size() == 15) return true;
  const std::string number = middle.substr(16);
  if (middle[15] != '-' || !AllDigits(number) || number.size() > 9 || number[0] == '0') return false;
  kept.number = std::stoul(number);
  return kept.number >= 2;
}

// Removes the oldest kept files beyond the newest kKeptUnsavedFiles.
void PruneKeptFiles(const std::string& folder) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  std::vector<KeptName> kept;
  while (const dirent* entry = readdir(dir)) {
    KeptName name;
    if (ParseKeptName(entry->d_name, name)) kept.push_back(name);
  }
  closedir(dir);
  if (kept.size() <= static_cast<size_t>(kKeptUnsavedFiles)) return;
  std::sort(kept.begin(), kept.end(), [](const KeptName& a, const KeptName& b) {
    return a.stamp != b.stamp ? a.stamp < b.stamp : a.number < b.number;
  });
  for (size_t i = 0; i + kKeptUnsavedFiles < kept.size(); ++i) unlink((folder + "/" + kept[i].name).c_str());
}

std::string TimeStamp() {
  const std::time_t now = keepClock != nullptr ? keepClock() : std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
  return text;
}

// Writes bytes to the first free name of the folder's kept files.
bool WriteKeptFile(const std::string& folder, const std::string& bytes, std::string& path,
                   FileFailure& failure) {
  const std::string stem = folder + "/unsaved-" + TimeStamp();
  for (unsigned long n = 1;; ++n) {
    // Appended piece by piece: GCC 12's Release build takes "-" +
    // std::string&& for an overlapping copy (-Wrestrict).
    path = stem;
    if (n > 1) {
      path += '-';
      path += std::to_string(n);
    }
    path += ".PIX";
    SafeWrite save;
    if (!save.Begin(path, SaveMode::NoReplace, failure) || !save.Commit(bytes, failure)) {
      if (failure.code == EEXIST) continue;
      return false;
    }
    return true;
  }
}

// The browser's storage: the first free UNSAVEDn.PIX, else the oldest.
bool WriteKeptInStorage(const std::string& bytes, std::string& path, FileFailure& failure) {
  std::string oldest;
  std::time_t oldestTime = 0;
  path.clear();
  for (int n = 1; n <= kKeptUnsavedInStorage && path.empty(); ++n) {
    const std::string name = editor.pictureFolder + "UNSAVED" + std::to_string(n) + ".PIX";
    struct stat st {};
    if (stat(name.c_str(), &st) != 0) {
      path = name;
    } else if (oldest.empty() || st.st_mtime < oldestTime) {
      oldest = name;
      oldestTime = st.st_mtime;
    }
  }
  if (path.empty()) path = oldest;
  SafeWrite save;
  if (!save.Begin(path, SaveMode::Replace, failure)) return false;
  // As a save: the lasting storage takes the content first.
  if (const int error = KeepFile(save.target(), bytes)) {
    failure = FailureFromErrno(error);
    return false;
  }
  return save.Commit(bytes, failure);
}

void WriteNotice(const std::string& folder, const std::string& path) {
  SafeWrite notice;
  FileFailure ignored;
  if (notice.Begin(folder + "/" + kNoticeName, SaveMode::Replace, ignored)) notice.Commit(path + "\n", ignored);
}

// The mode word of the screen that is open, for the notice's command.
const char* ModeWord() {
  if (screen.height == 350) return "e";
  return screen.height == 400 ? "v1" : "v2";
}

}  // namespace

void SetKeepClock(KeepClock clock) { keepClock = clock; }

void KeepUnsavedPicture() {
  if (!editor.origin || !PictureUnsaved()) return;
  std::string path;
  FileFailure failure;
  try {
    const std::string bytes = PictureBytes();
    if (FilesLiveInMemory()) {
      if (WriteKeptInStorage(bytes, path, failure)) {
        ErrorLine("pixed: unsaved changes kept in " + path);
        return;
      }
    } else {
      const std::string folder = StateFolder();
      if (folder.empty()) {
        failure = FailureFromErrno(errno);
        path = "the state folder";
      } else if (WriteKeptFile(folder, bytes, path, failure)) {
        PruneKeptFiles(folder);
        WriteNotice(folder, path);
        ErrorLine("pixed: unsaved changes kept in " + path);
        return;
      }
    }
  } catch (const std::bad_alloc&) {
    failure = OutOfMemoryFailure();
  }
  ErrorLine("pixed: unsaved changes could not be kept in " + path + ": " + FileErrorText(failure));
}

void TellOfKeptPicture() {
  if (FilesLiveInMemory()) return;
  const std::string folder = StateFolder();
  if (folder.empty()) return;
  const std::string noticePath = folder + "/" + kNoticeName;
  std::string text;
  FileFailure failure;
  if (!ReadWholeFile(noticePath, text, failure)) return;
  unlink(noticePath.c_str());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  if (text.empty()) return;
  ErrorLine("pixed: the unsaved changes of an earlier run were kept in " + text + "; to open them: pixed " +
            ModeWord() + " " + text);
}
