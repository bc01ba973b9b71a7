// Preloaded into a program (LD_PRELOAD), this stands in for a file system
// that refuses unnamed files: every O_TMPFILE open fails with EOPNOTSUPP, so
// saves take their named temporary path. For each file created under a name
// beginning ".tarvik-save-" it notes, in the file TARVIK_NOTES names, the
// mode the file was created with and its mode when its first byte is written,
// as "created 644" and "first write 600" lines (octal).
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kWatchedDescriptors = 1024;
bool watched[kWatchedDescriptors];

using OpenAtCall = int (*)(int, const char*, int, ...);
using WriteCall = ssize_t (*)(int, const void*, size_t);

WriteCall RealWrite() {
  static auto real = reinterpret_cast<WriteCall>(dlsym(RTLD_NEXT, "write"));
  return real;
}

void Note(const char* what, mode_t mode) {
  const char* notes = std::getenv("TARVIK_NOTES");
  if (notes == nullptr) return;
  int fd = open(notes, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
  if (fd < 0) return;
  char line[64];
  int length = std::snprintf(line, sizeof line, "%s %o\n", what, static_cast<unsigned>(mode & 07777));
  RealWrite()(fd, line, static_cast<size_t>(length));
  close(fd);
}

bool IsSaveTemporary(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return std::strncmp(slash ? slash + 1 : path, ".tarvik-save-", 13) == 0;
}

int OpenAt(const char* name, int directory, const char* path, int flags, mode_t mode) {
  if ((flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  static auto real = reinterpret_cast<OpenAtCall>(dlsym(RTLD_NEXT, name));
  int fd = real(directory, path, flags, mode);
  if (fd >= 0 && fd < kWatchedDescriptors && (flags & O_CREAT) != 0 && IsSaveTemporary(path)) {
    watched[fd] = true;
    struct stat status {};
    if (fstat(fd, &status) == 0) Note("created", status.st_mode);
  }
  return fd;
}

mode_t ModeArgument(int flags, va_list arguments) {
  bool hasMode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
  return hasMode ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" int openat(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  return OpenAt("openat", directory, path, flags, mode);
}

extern "C" int openat64(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  return OpenAt("openat64", directory, path, flags, mode);
}

extern "C" ssize_t write(int fd, const void* bytes, size_t count) {
  if (fd >= 0 && fd < kWatchedDescriptors && watched[fd]) {
    watched[fd] = false;
    struct stat status {};
    if (fstat(fd, &status) == 0) Note("first write", status.st_mode);
  }
  return RealWrite()(fd, bytes, count);
}

extern "C" int close(int fd) {
  using CloseCall = int (*)(int);
  static auto real = reinterpret_cast<CloseCall>(dlsym(RTLD_NEXT, "close"));
  if (fd >= 0 && fd < kWatchedDescriptors) watched[fd] = false;
  return real(fd);
}
