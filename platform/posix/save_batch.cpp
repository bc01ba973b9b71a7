// Saves set aside and finished as one: the new files are closed under their
// temporary names (so a thousand of them hold no descriptors but their
// directories'), synced with one sync of each file system, renamed, and
// their directories synced once each.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "host/file_services.h"
#include "new_files.h"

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

std::vector<Directory> directories;
std::vector<SetAsideFile> setAside;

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

void Forget() {
  for (Directory& directory : directories) CloseIfOpen(directory.fd);
  directories.clear();
  setAside.clear();
  posix::CleanOncePerDirectory(false);
}

[[noreturn]] void DropRestAndRefuse(std::size_t from, int error) {
  for (std::size_t i = from; i < setAside.size(); ++i)
    posix::RemoveTemporary(directories[setAside[i].directory].fd, setAside[i].temporaryName);
  Forget();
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
  const std::size_t directory = KeepDirectory(save.directory);
  setAside.push_back({directory, save.temporaryName, save.entryName});
  // The name now belongs to the batch; the old file's lock goes with its descriptor.
  save.temporaryName.clear();
  CloseIfOpen(save.temporary);
  CloseIfOpen(save.existing);
  file.Abandon();
}

void FinishSetAside() {
  if (int error = SyncAll(); error != 0) DropRestAndRefuse(0, error);
  for (std::size_t i = 0; i < setAside.size(); ++i) {
    const SetAsideFile& file = setAside[i];
    if (int error = posix::RenameTemporary(directories[file.directory].fd, file.temporaryName, file.entryName);
        error != 0)
      DropRestAndRefuse(i, error);
  }
  for (const Directory& directory : directories)
    if (fsync(directory.fd) != 0 && errno != EINVAL && errno != EROFS) {
      const int error = errno;
      Forget();
      runtime::RaiseError(Refusal(error));
    }
  Forget();
}

}  // namespace host
