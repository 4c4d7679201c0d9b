#include "commands/unsaved_keep.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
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
#include "pixfile/shown_name.h"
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

// A kept file's name: "unsaved-", the time in UTC as YYYYMMDD-HHMMSS, "-N"
// with N from 2 up when that name is taken, "-", the NAME the picture
// belonged to (KeptNamePart) and ".PIX". Files of the folder named
// "unsaved-", the time and ".PIX" or "-" ... ".PIX" count among the kept
// files; so do those of earlier versions, without the NAME.
bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsKeptName(const std::string& name) {
  const std::string prefix = "unsaved-";
  const std::string suffix = ".PIX";
  if (name.size() < prefix.size() + 15 + suffix.size() || name.compare(0, prefix.size(), prefix) != 0 ||
      name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0)
    return false;
  const std::string middle = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
  if (!AllDigits(middle.substr(0, 8)) || middle[8] != '-' || !AllDigits(middle.substr(9, 6))) return false;
  return middle.size() == 15 || (middle.size() > 16 && middle[15] == '-');
}

// The picture's NAME as a part of a file name: printable ASCII as it is
// but for '%' and '/', every other byte (control characters, UTF-8) as %XX,
// so that the kept file's name is one safe path part, whatever the name
// held. A long one is cut and ends in a checksum of the whole.
std::string KeptNamePart(const std::string& name) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string part;
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte > 0x20 && byte < 0x7F && c != '%' && c != '/') {
      part += c;
    } else {
      part += '%';
      part += kHex[byte >> 4];
      part += kHex[byte & 15];
    }
  }
  // Room in a 255-byte name for "unsaved-", the time, "-N" and ".PIX".
  constexpr size_t kLongest = 200;
  if (part.size() <= kLongest) return part;
  uint64_t sum = 14695981039346656037ULL;  // 64-bit FNV-1a
  for (const char c : name) sum = (sum ^ static_cast<unsigned char>(c)) * 1099511628211ULL;
  char hex[20];
  std::snprintf(hex, sizeof hex, "-%016llx", static_cast<unsigned long long>(sum));
  size_t cut = kLongest - 17;
  // Not inside an escape.
  while (cut > 0 && (part[cut - 1] == '%' || (cut > 1 && part[cut - 2] == '%'))) --cut;
  return part.substr(0, cut) + hex;
}

// Removes the oldest kept files, by when they were written, beyond the
// newest kKeptUnsavedFiles; never the one just written (path), whatever the
// others' times say (a clock set back).
void PruneKeptFiles(const std::string& folder, const std::string& path) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  struct Kept {
    std::string path;
    struct timespec written;
  };
  std::vector<Kept> kept;
  while (const dirent* entry = readdir(dir)) {
    if (!IsKeptName(entry->d_name)) continue;
    const std::string file = folder + "/" + entry->d_name;
    struct stat st {};
    if (file != path && lstat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode)) kept.push_back({file, st.st_mtim});
  }
  closedir(dir);
  if (kept.size() < static_cast<size_t>(kKeptUnsavedFiles)) return;
  std::sort(kept.begin(), kept.end(), [](const Kept& a, const Kept& b) {
    if (a.written.tv_sec != b.written.tv_sec) return a.written.tv_sec < b.written.tv_sec;
    if (a.written.tv_nsec != b.written.tv_nsec) return a.written.tv_nsec < b.written.tv_nsec;
    return a.path < b.path;
  });
  // The file just written is one of the kKeptUnsavedFiles.
  for (size_t i = 0; i + kKeptUnsavedFiles - 1 < kept.size(); ++i) unlink(kept[i].path.c_str());
}

std::string TimeStamp() {
  const std::time_t now = keepClock != nullptr ? keepClock() : std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

// Writes bytes to the first free name of the folder's kept files.
bool WriteKeptFile(const std::string& folder, const std::string& bytes, std::string& path,
                   FileFailure& failure) {
  const std::string stem = folder + "/unsaved-" + TimeStamp();
  // Appended piece by piece, as the path below is.
  std::string ending = "-";
  ending += KeptNamePart(PictureName());
  ending += ".PIX";
  for (unsigned long n = 1;; ++n) {
    // Appended piece by piece: GCC 12's Release build takes "-" +
    // std::string&& for an overlapping copy (-Wrestrict).
    path = stem;
    if (n > 1) {
      path += '-';
      path += std::to_string(n);
    }
    path += ending;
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

// Written without following a link: whatever stands at the notice's name
// that is not a plain file is left alone, and nothing is written.
void WriteNotice(const std::string& folder, const std::string& path) {
  const std::string notice = folder + "/" + kNoticeName;
  const int fd = open(notice.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
  if (fd < 0) return;
  struct stat st {};
  const std::string text = path + "\n";
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size()))
    fsync(fd);
  close(fd);
}

// The notice's text, read without following a link; empty when there is
// none, or it is not a plain file, or longer than a path.
std::string ReadNotice(const std::string& notice) {
  const int fd = open(notice.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return {};
  std::string text;
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= PATH_MAX) {
    text.resize(PATH_MAX + 1);
    ssize_t n;
    do n = read(fd, text.data(), text.size());
    while (n < 0 && errno == EINTR);
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
  }
  close(fd);
  return text;
}

// The mode word of the screen that is open, for the notice's command.
const char* ModeWord() {
  if (screen.height == 350) return "e";
  return screen.height == 400 ? "v1" : "v2";
}

}  // namespace

void SetKeepClock(KeepClock clock) { keepClock = clock; }

std::string KeepUnsavedPicture() {
  if (!editor.origin || !PictureUnsaved()) return "";
  std::string path;
  FileFailure failure;
  try {
    const std::string bytes = PictureBytes();
    if (FilesLiveInMemory()) {
      if (WriteKeptInStorage(bytes, path, failure)) {
        ErrorLine("pixed: unsaved changes kept in " + ShownName(path));
        return path;
      }
    } else {
      std::string refusal;
      const std::string folder = StateFolder(&refusal);
      if (!refusal.empty()) {
        ErrorLine("pixed: unsaved changes could not be kept: the state folder " + ShownName(StateFolderPath()) + " " +
                  refusal);
        return "";
      }
      if (folder.empty()) {
        failure = FailureFromErrno(errno);
        path = "the state folder";
      } else if (WriteKeptFile(folder, bytes, path, failure)) {
        PruneKeptFiles(folder, path);
        WriteNotice(folder, path);
        ErrorLine("pixed: unsaved changes kept in " + ShownName(path));
        return path;
      }
    }
  } catch (const std::bad_alloc&) {
    failure = OutOfMemoryFailure();
  }
  ErrorLine("pixed: unsaved changes could not be kept in " + ShownName(path) + ": " + FileErrorText(failure));
  return "";
}

std::string NewestKeptPicture(std::string& reason) {
  const std::string folder = StateFolder(&reason);
  if (folder.empty()) return "";
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return "";
  std::string newest;
  struct timespec newestTime {};
  while (const dirent* entry = readdir(dir)) {
    if (!IsKeptName(entry->d_name)) continue;
    const std::string file = folder + "/" + entry->d_name;
    struct stat st {};
    if (lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) continue;
    const bool later = newest.empty() || st.st_mtim.tv_sec > newestTime.tv_sec ||
                       (st.st_mtim.tv_sec == newestTime.tv_sec &&
                        (st.st_mtim.tv_nsec > newestTime.tv_nsec ||
                         (st.st_mtim.tv_nsec == newestTime.tv_nsec && file > newest)));
    if (later) {
      newest = file;
      newestTime = st.st_mtim;
    }
  }
  closedir(dir);
  return newest;
}

bool IsKeptPicture(const std::string& path, std::string& name) {
  const size_t slash = path.rfind('/');
  const std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
  if (!IsKeptName(file)) return false;
  // In the state folder, however the path reaches it.
  const std::string folder = StateFolder();
  if (folder.empty()) return false;
  struct stat inFolder {}, given {};
  const std::string parent = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  if (::stat(folder.c_str(), &inFolder) != 0 || ::stat(parent.c_str(), &given) != 0 ||
      inFolder.st_dev != given.st_dev || inFolder.st_ino != given.st_ino)
    return false;
  // unsaved-YYYYMMDD-HHMMSS[-N]-NAME.PIX: NAME after the time (and N),
  // its %XX undone.
  std::string rest = file.substr(8 + 15, file.size() - 8 - 15 - 4);
  name = kUntitledName;
  if (rest.empty()) return true;
  rest.erase(0, 1);
  const size_t dash = rest.find('-');
  if (dash != std::string::npos && AllDigits(rest.substr(0, dash))) rest.erase(0, dash + 1);
  std::string decoded;
  for (size_t i = 0; i < rest.size(); ++i) {
    auto hex = [](char c) { return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1; };
    if (rest[i] == '%' && i + 2 < rest.size() + 0 && hex(rest[i + 1]) >= 0 && hex(rest[i + 2]) >= 0) {
      decoded += static_cast<char>(hex(rest[i + 1]) * 16 + hex(rest[i + 2]));
      i += 2;
    } else {
      decoded += rest[i];
    }
  }
  if (!decoded.empty()) name = decoded;
  return true;
}

void TellOfKeptPicture() {
  if (FilesLiveInMemory()) return;
  // Only a state folder of the user's own: another's could name anything.
  const std::string folder = StateFolder();
  if (folder.empty()) return;
  const std::string noticePath = folder + "/" + kNoticeName;
  std::string text = ReadNotice(noticePath);
  struct stat st {};
  if (lstat(noticePath.c_str(), &st) == 0 && S_ISREG(st.st_mode)) unlink(noticePath.c_str());
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  // A kept file that is still there: one pruned since is not named.
  if (text.empty() || lstat(text.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  const std::string mode = ModeWord();
  ErrorLine("pixed: the unsaved changes of an earlier run were kept in " + ShownName(text) +
            "; to open them: pixed --recover" + (mode == std::string("v2") ? "" : " " + mode));
}
