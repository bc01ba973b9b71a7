// Saves set aside and finished as one: the new files are closed under their
// temporary names (so a thousand of them hold no descriptors but their
// directories'), synced with one sync of each file system, renamed, and
// their directories synced once each.
//
// All or nothing for the signals a program can handle: until the renaming
// they remove every temporary name, leaving the old files as they were; the
// renaming holds them back until every file is in place. Only what no
// program can handle (SIGKILL, a crash) cuts the renaming: the files renamed
// by then are new, the rest old, with their temporaries, which the next save
// in that directory removes.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <string>
#include <vector>

#include "host/file_services.h"
#include "new_files.h"
#include "signals.h"

namespace host {
namespace {

using runtime::ErrorCode;

struct Directory {
  int fd = -1;
  dev_t device = 0;
  ino_t inode = 0;
};

struct SetAsideFile {
  std::size_t directory;  // in `directories`
  std::string temporaryName, entryName;
};

// Changed only while the ending signals are held, so that the handler,
// which reads them, never meets them half changed.
std::vector<Directory> directories;
std::vector<SetAsideFile> setAside;
// The files before this one are in place (or removed): their names are not
// the handler's to remove.
std::atomic<std::size_t> settled{0};
static_assert(std::atomic<std::size_t>::is_always_lock_free, "a signal handler may read only lock-free atomics");

void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// The directory's place in the list; the descriptor is taken over, and
// closed when the directory is already there.
std::size_t KeepDirectory(int& fd) {
  struct stat status {};
  fstat(fd, &status);
  for (std::size_t i = 0; i < directories.size(); ++i)
    if (directories[i].device == status.st_dev && directories[i].inode == status.st_ino) {
      CloseIfOpen(fd);
      return i;
    }
  directories.push_back({fd, status.st_dev, status.st_ino});
  fd = -1;
  return directories.size() - 1;
}

ErrorCode Refusal(int error) { return error == EIO ? ErrorCode::DeviceIoError : ErrorCode::PathFileAccessError; }

// Every set-aside file's data on the disk: one sync of each file system
// where the system has it, else a flush of each file.
int SyncAll() {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  std::vector<dev_t> synced;
  for (const Directory& directory : directories) {
    bool done = false;
    for (dev_t device : synced) done = done || device == directory.device;
    if (done) continue;
    if (syncfs(directory.fd) != 0) return errno;
    synced.push_back(directory.device);
  }
#else
  for (const SetAsideFile& file : setAside) {
    const int fd = openat(directories[file.directory].fd, file.temporaryName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    const int error = fsync(fd) != 0 && errno != EINVAL ? errno : 0;
    close(fd);
    if (error != 0) return error;
  }
#endif
  return 0;
}

// With the ending signals held.
void Forget() {
  settled.store(0);
  for (Directory& directory : directories) CloseIfOpen(directory.fd);
  directories.clear();
  setAside.clear();
  posix::CleanOncePerDirectory(false);
}

[[noreturn]] void DropRestAndRefuse(std::size_t from, int error) {
  {
    posix::EndingSignalsHeld held;
    for (std::size_t i = from; i < setAside.size(); ++i)
      posix::RemoveTemporary(directories[setAside[i].directory].fd, setAside[i].temporaryName);
    Forget();
  }
  runtime::RaiseError(Refusal(error));
}

}  // namespace

void SetAside(OutputFile& file) {
  if (!file.IsUnderWay()) runtime::RaiseError(ErrorCode::PathFileAccessError);
  SaveUnderWay& save = file.Save();
  if (int error = posix::NameTemporarily(save); error != 0) {
    file.Abandon();
    runtime::RaiseError(Refusal(error));
  }
  posix::CleanOncePerDirectory(true);
  {
    // The name now belongs to the batch (before the directory's descriptor
    // is taken over, which may close it); the old file's lock goes with its
    // descriptor.
    posix::EndingSignalsHeld held;
    posix::ForgetTemporaryName(save.directory, save.temporaryName);
    const std::size_t directory = KeepDirectory(save.directory);
    setAside.push_back({directory, save.temporaryName, save.entryName});
  }
  save.temporaryName.clear();
  CloseIfOpen(save.temporary);
  CloseIfOpen(save.existing);
  file.Abandon();
}

void FinishSetAside() {
  if (int error = SyncAll(); error != 0) DropRestAndRefuse(0, error);
  int error = 0;
  {
    posix::EndingSignalsHeld held;
    for (std::size_t i = 0; i < setAside.size(); ++i) {
      const SetAsideFile& file = setAside[i];
      error = posix::RenameTemporary(directories[file.directory].fd, file.temporaryName, file.entryName);
      if (error != 0) break;
      settled.store(i + 1);
    }
    for (const Directory& directory : directories)
      if (error == 0 && fsync(directory.fd) != 0 && errno != EINVAL && errno != EROFS) error = errno;
    if (settled.load() == setAside.size()) Forget();
  }
  if (error == 0) return;
  if (settled.load() < setAside.size()) DropRestAndRefuse(settled.load(), error);
  runtime::RaiseError(Refusal(error));
}

void posix::RemoveSetAsideNamesNow() {
  for (std::size_t i = settled.load(); i < setAside.size(); ++i)
    unlinkat(directories[setAside[i].directory].fd, setAside[i].temporaryName.c_str(), 0);
}

}  // namespace host
