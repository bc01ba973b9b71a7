#include "new_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

namespace host::posix {
namespace {

constexpr std::string_view kTemporaryPrefix = ".tarvik-save-";
constexpr int kTemporaryAttempts = 100;

bool unnamedAllowed = true;
unsigned serial = 0;

// The temporary names that exist now, for the signal handler, which may
// read them at any moment: a slot is filled first and armed last.
enum SlotState : int { kFree, kFilling, kArmed };
constexpr std::size_t kNameRoom = 48;  // the prefix, two numbers and a dash
constexpr std::size_t kSlots = 260;    // every text file number, and an image
struct NameSlot {
  std::atomic<int> state{kFree};
  int directory = -1;
  char name[kNameRoom] = {};
};
std::array<NameSlot, kSlots> slots;
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may read only lock-free atomics");

// Arms a slot for the name before the name is made, so that no moment exists
// when the name is there but unknown to the handler. With no slot free the
// name is left to the clean-up of a later save.
void ArmName(int directory, const std::string& name) {
  if (name.size() >= kNameRoom) return;
  for (NameSlot& slot : slots) {
    int expected = kFree;
    if (!slot.state.compare_exchange_strong(expected, kFilling)) continue;
    slot.directory = directory;
    std::memcpy(slot.name, name.c_str(), name.size() + 1);
    slot.state.store(kArmed);
    return;
  }
}

void DisarmName(int directory, const std::string& name) {
  for (NameSlot& slot : slots)
    if (slot.state.load() == kArmed && slot.directory == directory && name == slot.name) slot.state.store(kFree);
}

std::string NextTemporaryName() {
  return std::string(kTemporaryPrefix) + std::to_string(getpid()) + "-" + std::to_string(++serial);
}

// Gives a temporary name to a file as `make` creates or links it under that
// name (true on success, errno set otherwise), trying fresh names while the
// one tried is taken. The name is armed for the signal clean-up while it may
// exist. Returns 0, or the error of the last try.
template <typename Make>
int TakeTemporaryName(int directory, std::string& taken, Make make) {
  for (int attempt = 0; attempt < kTemporaryAttempts; ++attempt) {
    std::string name = NextTemporaryName();
    ArmName(directory, name);
    if (make(name)) {
      taken = name;
      return 0;
    }
    int error = errno;
    DisarmName(directory, name);
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

// The process whose save left the name, or 0 for a name of another form.
pid_t OwnerOf(std::string_view name) {
  if (!name.starts_with(kTemporaryPrefix)) return 0;
  name.remove_prefix(kTemporaryPrefix.size());
  std::size_t dash = name.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == name.size()) return 0;
  long long pid = 0;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (i == dash) continue;
    if (name[i] < '0' || name[i] > '9') return 0;
    if (i < dash) {
      pid = pid * 10 + (name[i] - '0');
      if (pid > 0x7FFFFFFF) return 0;
    }
  }
  return static_cast<pid_t>(pid);
}

bool ProcessHasEnded(pid_t pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

// A live save holds its file under an exclusive lock; a file nobody holds
// belongs to no save.
bool NobodyHolds(int directory, const char* name) {
  int fd = openat(directory, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) fd = openat(directory, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat status {};
  bool free = fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);
  return free;
}

// Removes what saves of ended processes left: only a name of the temporary
// form, of a process that no longer exists, on a file no save holds. Done as
// far as the directory lets it; never fails.
void RemoveLeftTemporaries(int directory) {
  int listing = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* entries = fdopendir(listing);
  if (entries == nullptr) {
    close(listing);
    return;
  }
  const pid_t self = getpid();
  while (const dirent* entry = readdir(entries)) {
    pid_t owner = OwnerOf(entry->d_name);
    if (owner <= 0 || owner == self || !ProcessHasEnded(owner)) continue;
    if (NobodyHolds(directory, entry->d_name)) unlinkat(directory, entry->d_name, 0);
  }
  closedir(entries);
}

#ifdef O_TMPFILE
// The path through which an unnamed file is linked in.
std::string LinkPath(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

// An unnamed file in the directory, or -1 where the system refuses one or
// could not give it a name later.
int CreateUnnamed(int directory, mode_t mode) {
  if (!unnamedAllowed) return -1;
  int fd = openat(directory, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
  if (fd < 0) return -1;
  struct stat opened {
  }, linked{};
  if (fstat(fd, &opened) != 0 || stat(LinkPath(fd).c_str(), &linked) != 0 || opened.st_ino != linked.st_ino ||
      opened.st_dev != linked.st_dev) {
    close(fd);
    return -1;
  }
  return fd;
}

int LinkUnderTemporaryName(SaveUnderWay& save) {
  const std::string path = LinkPath(save.temporary);
  return TakeTemporaryName(save.directory, save.temporaryName, [&](const std::string& name) {
    return linkat(AT_FDCWD, path.c_str(), save.directory, name.c_str(), AT_SYMLINK_FOLLOW) == 0;
  });
}
#else
int CreateUnnamed(int, mode_t) { return -1; }
int LinkUnderTemporaryName(SaveUnderWay&) { return EINVAL; }
#endif

int CreateNamed(SaveUnderWay& save, mode_t mode) {
  return TakeTemporaryName(save.directory, save.temporaryName, [&](const std::string& name) {
    save.temporary = openat(save.directory, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    return save.temporary >= 0;
  });
}

// The directories cleaned while saves are set aside, by device and inode.
bool cleanOnce = false;
std::vector<std::pair<dev_t, ino_t>> cleaned;

bool AlreadyCleaned(int directory) {
  if (!cleanOnce) return false;
  struct stat status {};
  if (fstat(directory, &status) != 0) return false;
  const std::pair<dev_t, ino_t> id{status.st_dev, status.st_ino};
  if (std::find(cleaned.begin(), cleaned.end(), id) != cleaned.end()) return true;
  cleaned.push_back(id);
  return false;
}

}  // namespace

int CreateNewFile(SaveUnderWay& save, mode_t mode) {
  if (!AlreadyCleaned(save.directory)) RemoveLeftTemporaries(save.directory);
  save.temporary = CreateUnnamed(save.directory, mode);
  // Refusals come from the named form, which reports them as saves always did.
  if (save.temporary < 0) {
    if (int error = CreateNamed(save, mode); error != 0) return error;
  }
  flock(save.temporary, LOCK_EX | LOCK_NB);  // nobody else knows the file yet
  return 0;
}

int NameNewFile(SaveUnderWay& save) {
  if (save.temporaryName.empty()) {
    if (int error = LinkUnderTemporaryName(save); error != 0) return error;
  }
  if (renameat(save.directory, save.temporaryName.c_str(), save.directory, save.entryName.c_str()) != 0) return errno;
  DisarmName(save.directory, save.temporaryName);
  save.temporaryName.clear();
  return 0;
}

void DropNewFile(SaveUnderWay& save) {
  if (!save.temporaryName.empty()) {
    unlinkat(save.directory, save.temporaryName.c_str(), 0);
    DisarmName(save.directory, save.temporaryName);
  }
  save.temporaryName.clear();
  if (save.temporary >= 0) close(save.temporary);
  save.temporary = -1;
}

int NameTemporarily(SaveUnderWay& save) { return save.temporaryName.empty() ? LinkUnderTemporaryName(save) : 0; }

int RenameTemporary(int directory, const std::string& temporaryName, const std::string& entryName) {
  if (renameat(directory, temporaryName.c_str(), directory, entryName.c_str()) != 0) return errno;
  DisarmName(directory, temporaryName);
  return 0;
}

void ForgetTemporaryName(int directory, const std::string& temporaryName) { DisarmName(directory, temporaryName); }

void RemoveTemporary(int directory, const std::string& temporaryName) {
  unlinkat(directory, temporaryName.c_str(), 0);
  DisarmName(directory, temporaryName);
}

void CleanOncePerDirectory(bool once) {
  if (once == cleanOnce) return;
  cleanOnce = once;
  cleaned.clear();
}

void AllowUnnamedFiles(bool allowed) { unnamedAllowed = allowed; }

void RemoveTemporaryNamesNow() {
  for (NameSlot& slot : slots)
    if (slot.state.load() == kArmed) unlinkat(slot.directory, slot.name, 0);
}

}  // namespace host::posix
