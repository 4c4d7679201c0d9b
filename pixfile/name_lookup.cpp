#include "pixfile/name_lookup.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "pixfile/system_calls.h"

namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool SameButForCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

}  // namespace

bool FindNamedFile(const std::string& folder, const std::string& name, std::string& path, FileFailure& failure) {
  path = folder + name;
  struct stat st {};
  // As typed when it is there, and whenever a look cannot tell: the load or
  // the save reports what is wrong with it.
  if (name.find('\0') != std::string::npos || systemCalls.lstat(path.c_str(), &st) == 0 || errno != ENOENT)
    return true;
  DIR* listing = opendir(folder.empty() ? "." : folder.c_str());
  if (listing == nullptr) return true;
  std::vector<std::string> matches;
  while (const dirent* entry = readdir(listing)) {
    const std::string candidate = entry->d_name;
    if (!SameButForCase(candidate, name)) continue;
    // Only the user's own: in a folder others may write (/tmp), another
    // user's cat.pix would be opened for CAT, or would block its save.
    if (systemCalls.lstat((folder + candidate).c_str(), &st) != 0 || st.st_uid != geteuid()) continue;
    if (systemCalls.stat((folder + candidate).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    matches.push_back(candidate);
  }
  closedir(listing);
  if (matches.size() > 1) {
    failure = SeveralFilesMatchFailure();
    return false;
  }
  if (matches.size() == 1) path = folder + matches[0];
  return true;
}
