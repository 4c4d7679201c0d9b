/*
 * Works out where the state folder lies, makes it when missing, and accepts it only as a real
 * folder of the effective user that group and others cannot write. An empty path from StateFolder
 * means failure, with the cause in errno.
 */
#include "pixfile/state_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <utility>

namespace {

// An absolute path from the environment, or empty.
std::string AbsoluteFromEnvironment(const char* name) {
  const char* value = std::getenv(name);
  // A relative value counts as unset, so the folder never depends on the current directory.
  return value != nullptr && value[0] == '/' ? std::string(value) : std::string();
}

std::string HomeFolder() {
  std::string home = AbsoluteFromEnvironment("HOME");
  if (home.empty()) {
    if (const passwd* user = getpwuid(geteuid()); user != nullptr && user->pw_dir != nullptr &&
                                                  user->pw_dir[0] == '/')
      home = user->pw_dir;
  }
  return home;
}

// Makes path and the folders above it that are missing; the last one with
// mode, the others with 0700 too (the XDG rules want the base folders
// private). True when path is a folder afterwards.
bool MakeFolders(const std::string& path, mode_t mode) {
  // The search starts at 1 to pass the root's slash: /a/b/c tries /a and /a/b here, /a/b/c below.
  // Folders already there keep their mode.
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    const std::string above = path.substr(0, slash);
    if (mkdir(above.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  if (mkdir(path.c_str(), mode) != 0 && errno != EEXIST) return false;
  // EEXIST is also what a plain file of that name gives, hence this look. It follows a symbolic
  // link, which StateFolderRefusal then turns down through lstat.
  struct stat st {};
  if (stat(path.c_str(), &st) != 0) return false;
  if (!S_ISDIR(st.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}

}  // namespace

std::string StateFolderPath() {
  std::string base = AbsoluteFromEnvironment("XDG_STATE_HOME");
  if (base.empty()) {
    const std::string home = HomeFolder();
    if (home.empty()) {
      errno = ENOENT;
      return {};
    }
    base = (home == "/" ? "" : home) + "/.local/state";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return (base == "/" ? "" : base) + "/pixed";
}

std::string StateFolderRefusal(const std::string& path) {
  struct stat st {};
  if (lstat(path.c_str(), &st) != 0) return "cannot be looked at";
  if (!S_ISDIR(st.st_mode)) return S_ISLNK(st.st_mode) ? "is a symbolic link, not a folder" : "is not a folder";
  if (st.st_uid != geteuid()) return "belongs to another user";
  if ((st.st_mode & (S_IWGRP | S_IWOTH)) != 0) return "may be written by other users";
  return "";
}

std::string StateFolder(std::string* refusal) {
  const std::string folder = StateFolderPath();
  if (folder.empty() || !MakeFolders(folder, 0700)) return {};
  std::string why = StateFolderRefusal(folder);
  if (why.empty()) return folder;
  // Filled only when the folder exists but is refused; when making it failed, refusal stays as the
  // caller left it.
  if (refusal != nullptr) *refusal = std::move(why);
  errno = EACCES;
  return {};
}

