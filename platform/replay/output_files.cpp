/*
 * Opens, replaces and removes files below the current folder without following links. The folder
 * of a path is opened first, and each later step names its file relative to that descriptor, so a
 * folder swapped in the path meanwhile doesn't redirect it. Writing runs from BeginOutput through
 * the caller's writes to FinishOutput, or to DropOutput when the caller gives up. OutputFile owns
 * both the stream and the folder descriptor until one of those two closes them.
 */
#include "output_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#if __has_include(<linux/openat2.h>)
#include <linux/openat2.h>
#endif

#include "drive_files.h"

namespace host::replay {
namespace {

constexpr int kFolderFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Each part in turn, none of them a link: where the kernel has no openat2.
int OpenEachPartBelow(const std::string& folder) {
  if (folder.starts_with('/')) {
    errno = EXDEV;
    return -1;
  }
  int current = open(".", kFolderFlags);
  for (std::size_t start = 0; current >= 0 && start < folder.size();) {
    std::size_t end = folder.find('/', start);
    if (end == std::string::npos) end = folder.size();
    const std::string part = folder.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    // A ".." part gets EXDEV, the error openat2 gives for a path that leads out of the folder. The
    // error is saved because close may change errno before the caller reads it.
    const int next = part == ".." ? -1 : openat(current, part.c_str(), kFolderFlags | O_NOFOLLOW);
    const int error = part == ".." ? EXDEV : errno;
    close(current);
    current = next;
    errno = error;
  }
  return current;
}

int OpenFolderBelow(const std::string& folder) {
#if defined(SYS_openat2) && defined(RESOLVE_BENEATH)
  open_how how{};
  how.flags = kFolderFlags;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_SYMLINKS;
  const long fd = syscall(SYS_openat2, AT_FDCWD, folder.c_str(), &how, sizeof how);
  // Other errors, such as ELOOP for a link or ENOENT, are final answers and don't lead to the
  // slower walk.
  if (fd >= 0 || (errno != ENOSYS && errno != EPERM)) return static_cast<int>(fd);  // EPERM: a filter refusing the call
#endif
  return OpenEachPartBelow(folder);
}

// The folder `path` names its file in, found below the current folder.
int OpenFolderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // "a/b/x" gives "a/b" and "x" gives "."; "/x" gives "/", which is refused as lying outside.
  return OpenFolderBelow(slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash));
}

}  // namespace

// `out` is reset without being closed, so it must not hold an unfinished file. After an error it
// holds nothing open.
int BeginOutput(const std::string& path, OutputFile& out) {
  out = OutputFile{};
  out.name = LastPart(path);
  if (out.name.empty() || out.name == "." || out.name == "..") return EISDIR;
  out.folder = OpenFolderOf(path);
  if (out.folder < 0) return errno;
  static unsigned serial = 0;
  int fd = -1;
  // A name left by another process is passed over.
  for (int tries = 0; fd < 0 && tries < 100; ++tries) {
    out.temporary = ".tarvik-replay-" + std::to_string(getpid()) + "-" + std::to_string(++serial);
    // O_EXCL makes the call fail on an existing name, a link included, so nothing already there is
    // opened; EEXIST moves on to the next serial.
    fd = openat(out.folder, out.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) break;
  }
  // The file it replaces is no more readable to others than it was.
  struct stat replaced {};
  // A replaced file of mode 0600 gives a new one of 0600, and 0755 gives 0644. Testing fd first
  // also keeps the errno of a failed openat for the return below.
  if (fd >= 0 && fstatat(out.folder, out.name.c_str(), &replaced, AT_SYMLINK_NOFOLLOW) == 0 &&
      S_ISREG(replaced.st_mode))
    fchmod(fd, replaced.st_mode & 0666);
  if (fd < 0 || (out.file = fdopen(fd, "wb")) == nullptr) {
    const int error = errno;
    if (fd >= 0) close(fd);
    if (fd >= 0) unlinkat(out.folder, out.temporary.c_str(), 0);
    close(out.folder);
    out = OutputFile{};
    return error;
  }
  return 0;
}

// Needs an `out` that BeginOutput filled with success, and leaves it empty either way.
int FinishOutput(OutputFile& out) {
  errno = 0;
  int error = std::ferror(out.file) != 0 ? (errno == 0 ? EIO : errno) : 0;
  if (std::fclose(out.file) != 0 && error == 0) error = errno == 0 ? EIO : errno;
  out.file = nullptr;
  // The rename happens only after a clean close, so a failure leaves the old file in place.
  if (error == 0 && renameat(out.folder, out.temporary.c_str(), out.folder, out.name.c_str()) != 0) error = errno;
  if (error != 0) unlinkat(out.folder, out.temporary.c_str(), 0);
  close(out.folder);
  out = OutputFile{};
  return error;
}

int RemoveOutput(const std::string& path) {
  const std::string name = LastPart(path);
  if (name.empty() || name == "." || name == "..") return EISDIR;
  const int fd = OpenFolderOf(path);
  // A missing folder means the file is missing too, which counts as removed.
  if (fd < 0) return errno == ENOENT ? 0 : errno;
  const int error = unlinkat(fd, name.c_str(), 0) == 0 || errno == ENOENT ? 0 : errno;
  close(fd);
  return error;
}

int OpenInput(const std::string& path) {
  const int folder = OpenFolderOf(path);
  if (folder < 0) return -1;
  // Not blocked by a FIFO, which is no regular file.
  const int fd = openat(folder, LastPart(path).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  close(folder);
  struct stat status {};
  // The open descriptor is tested rather than the path, so the file checked is the one returned.
  // The caller closes it.
  if (fd < 0 || (fstat(fd, &status) == 0 && S_ISREG(status.st_mode))) return fd;
  close(fd);
  errno = EINVAL;
  return -1;
}

// On an empty OutputFile this does nothing, so it may follow a failed BeginOutput.
void DropOutput(OutputFile& out) {
  if (out.file != nullptr) std::fclose(out.file);
  if (out.folder >= 0) {
    unlinkat(out.folder, out.temporary.c_str(), 0);
    close(out.folder);
  }
  out = OutputFile{};
}

}  // namespace host::replay
