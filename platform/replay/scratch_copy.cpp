#include "scratch_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "drive_files.h"
#include "runtime/errors.h"
#include "script.h"

namespace host::replay {
namespace {

namespace fs = std::filesystem;

// Installed while the check looks up a start file's name: a bad name's
// report is the run's to give, not the look's.
const Host kQuietHost{[] { return false; },
                      [] { return MouseReading{}; },
                      [](bool) {},
                      [] { return Key{}; },
                      [] { return false; },
                      [] {},
                      [](std::uint8_t) {},
                      [] { return false; },
                      [] {},
                      [](int) {}};

}  // namespace

std::string FullStartName(const std::string& name, files::NameUse use) {
  try {
    Install(kQuietHost);  // the replay installs its own
    return files::ResolveFileName(name, use);
  } catch (const runtime::ProgramEnd&) {
    return {};
  }
}

namespace {

struct Descriptor {
  int fd;
  explicit Descriptor(int opened) : fd(opened) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

[[noreturn]] void CannotCopy(const std::string& name, const fs::path& scratch, int error) {
  throw ScriptFault(kRefused,
                    "cannot copy " + name + " to the scratch folder " + scratch.string() + ": " + std::strerror(error));
}

// Copies the bytes from `start` to `end`.
int CopyRange(int in, int out, off_t start, off_t end) {
  static char buffer[1 << 16];
  while (start < end) {
    const ssize_t got = pread(in, buffer, static_cast<std::size_t>(std::min<off_t>(end - start, sizeof buffer)), start);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;  // the file shrank meanwhile
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = pwrite(out, buffer + done, static_cast<std::size_t>(got - done), start + done);
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) return errno;
      done += put;
    }
    start += got;
  }
  return 0;
}

// Copies a regular file, holes as holes where the file system tells them
// (SEEK_DATA), so a huge sparse file costs what its data costs. `from` is
// opened without following a link and copied only if it is a regular file;
// false when it is none.
bool CopyRegularFile(const std::string& from, const fs::path& to, const fs::path& scratch) {
  Descriptor in(open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (in.fd < 0 && errno != ELOOP) CannotCopy(from, scratch, errno);
  struct stat status {};
  if (in.fd < 0 || fstat(in.fd, &status) != 0 || !S_ISREG(status.st_mode)) return false;  // changed meanwhile
  Descriptor out(open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (out.fd < 0) CannotCopy(from, scratch, errno);
  const off_t size = status.st_size;
  for (off_t at = 0; at < size;) {
    off_t data = lseek(in.fd, at, SEEK_DATA);
    if (data < 0 && errno == ENXIO) break;  // holes to the end
    off_t hole = data < 0 ? size : lseek(in.fd, data, SEEK_HOLE);
    if (data < 0) data = at;  // no answer: all of it is data
    if (hole < 0) hole = size;
    if (const int error = CopyRange(in.fd, out.fd, data, hole); error != 0) CannotCopy(from, scratch, error);
    at = hole;
  }
  if (ftruncate(out.fd, size) != 0 || fchmod(out.fd, status.st_mode & 0777) != 0) CannotCopy(from, scratch, errno);
  const int closing = out.fd;
  out.fd = -1;
  if (close(closing) != 0) CannotCopy(from, scratch, errno);
  return true;
}

// The folder's own regular files, not its folders (the editor's files are
// there) and never what a link points to: a link, a device or a FIFO
// becomes nothing in the copy, and a note says so.
void CopyFolderFiles(const fs::path& scratch) {
  const std::optional<std::vector<std::string>> names = FolderEntries(".");
  if (!names) throw ScriptFault(kRefused, std::string("cannot read the current folder: ") + std::strerror(errno));
  for (const std::string& name : *names) {
    struct stat status {};
    if (lstat(name.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) continue;
    if (S_ISLNK(status.st_mode))
      std::fprintf(stderr, "tarvik-replay: note: %s is a link, left out of the scratch copy\n", name.c_str());
    else if (!S_ISREG(status.st_mode) || !CopyRegularFile(name, scratch / name, scratch))
      std::fprintf(stderr, "tarvik-replay: note: %s is not a regular file, left out of the scratch copy\n",
                   name.c_str());
  }
}

// The host file, relative to the folder, that a start file stands for; empty
// when it is none there (the run then ends as the window's did).
std::string StartFileInFolder(const std::string& name, bool hostPath, files::NameUse use) {
  if (name.empty()) return {};
  if (hostPath) return fs::path(name).lexically_normal().string();  // kept inside the folder already
  return HostPathOf(FullStartName(name, use));
}

// What stands beside a start file's name in one folder on its way: its
// folders, made empty, and (below the folder itself, whose files are copied
// already) its regular files, copied; links and the rest stay out.
void CopyEntriesBeside(const fs::path& folder, const fs::path& scratch) {
  for (const std::string& name : FolderEntries(folder.string()).value_or(std::vector<std::string>{})) {
    const fs::path path = folder / name;
    struct stat status {};
    if (lstat(path.c_str(), &status) != 0) continue;
    std::error_code ignored;
    if (S_ISDIR(status.st_mode))
      fs::create_directory(scratch / path, ignored);
    else if (S_ISREG(status.st_mode) && folder != "." && !fs::exists(fs::symlink_status(scratch / path, ignored)))
      CopyRegularFile(path.string(), scratch / path, scratch);
  }
}

// Files opened at start may lie in the folder's folders (--drive with a
// FILE below it), which the copy of its own files leaves out. The copy of
// each folder on the way shows the same names as the folder, so that a long
// name there has the alias it had: an alias depends on the names beside it.
void CopyStartFiles(const editor::StartFiles& start, const fs::path& scratch) {
  for (auto [name, use] :
       {std::pair{&start.image, files::NameUse::ImageFile}, {&start.palette, files::NameUse::PaletteFile}}) {
    const std::string file = StartFileInFolder(*name, start.hostPaths, use);
    if (file.empty() || fs::exists(fs::symlink_status(scratch / file))) continue;
    std::error_code error;
    fs::create_directories((scratch / file).parent_path(), error);
    if (error) CannotCopy(file, scratch, error.value());
    struct stat status {};
    if (lstat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode)) CopyRegularFile(file, scratch / file, scratch);
    if (start.hostPaths) continue;  // a recovered pair's name has no alias
    fs::path folder = ".";
    CopyEntriesBeside(folder, scratch);
    for (const fs::path& part : fs::path(file).parent_path()) CopyEntriesBeside(folder /= part, scratch);
  }
}

}  // namespace

void CopyToScratch(const editor::StartFiles& start, const std::string& scratch) {
  CopyFolderFiles(scratch);
  CopyStartFiles(start, scratch);
}

}  // namespace host::replay
