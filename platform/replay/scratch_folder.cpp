#include "scratch_folder.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "drive_files.h"
#include "script.h"

namespace host::replay {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kLivePrefix = "tarvik-checking-";
constexpr std::string_view kKeptPrefix = "tarvik-check-";
constexpr std::string_view kUnique = "XXXXXX";  // what mkdtemp fills in

std::string TemporaryFolder() { return fs::temp_directory_path().string(); }

// A new folder named `prefix` and six characters of its own, in `folder`;
// empty with errno set when none could be made.
std::string MakeUniqueFolder(const std::string& folder, std::string_view prefix) {
  std::string pattern = (fs::path(folder) / (std::string(prefix) + std::string(kUnique))).string();
  return mkdtemp(pattern.data()) == nullptr ? std::string{} : pattern;
}

bool SameEntry(int fd, const std::string& path) {
  struct stat held {
  }, named{};
  return fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

// The folder opened and locked, when no one holds it and it is still there
// under that name; -1 otherwise.
int LockFolder(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return -1;
  if (flock(fd, LOCK_EX | LOCK_NB) == 0 && SameEntry(fd, path)) return fd;
  close(fd);
  return -1;
}

// A dead check's folder: a folder of ours, named as a live one, that no one holds.
void RemoveIfDead(const std::string& path) {
  struct stat status {};
  if (lstat(path.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != geteuid()) return;
  const int fd = LockFolder(path);
  if (fd < 0) return;
  std::error_code ignored;
  fs::remove_all(path, ignored);
  close(fd);
}

}  // namespace

ScratchFolder MakeScratchFolder() {
  const std::string temporary = TemporaryFolder();
  // A check that removes dead folders meanwhile may take a new one before it
  // is locked: another is made.
  for (int tries = 0; tries < 100; ++tries) {
    ScratchFolder folder;
    folder.path = MakeUniqueFolder(temporary, kLivePrefix);
    if (folder.path.empty())
      throw ScriptFault(kRefused, "cannot make a scratch folder in " + temporary + ": " + std::strerror(errno));
    folder.lock = LockFolder(folder.path);
    if (folder.lock >= 0) return folder;
  }
  throw ScriptFault(kRefused, "cannot make a scratch folder in " + temporary + ": another process takes each one");
}

std::string KeepScratchFolder(ScratchFolder& folder) {
  // The new name is taken first, as an empty folder, which the rename replaces.
  std::string kept = MakeUniqueFolder(fs::path(folder.path).parent_path().string(), kKeptPrefix);
  if (kept.empty() || rename(folder.path.c_str(), kept.c_str()) != 0) {
    if (!kept.empty()) rmdir(kept.c_str());
    return folder.path;
  }
  folder.path = kept;
  return kept;
}

void RemoveScratchFolder(ScratchFolder& folder) {
  std::error_code ignored;
  fs::remove_all(folder.path, ignored);
  if (folder.lock >= 0) close(folder.lock);
  folder.lock = -1;
}

void RemoveDeadScratchFolders() {
  const std::string temporary = TemporaryFolder();
  for (const std::string& name : FolderEntries(temporary).value_or(std::vector<std::string>{}))
    if (name.starts_with(kLivePrefix) && name.size() == kLivePrefix.size() + kUnique.size())
      RemoveIfDead((fs::path(temporary) / name).string());
}

}  // namespace host::replay
