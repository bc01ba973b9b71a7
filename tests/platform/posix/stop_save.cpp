// Preloaded into a program by the kill tests: stops the program's first save
// right after one of its steps, by raising a signal there, so that a test
// knows where the kill landed.
//
//   TARVIK_STOP_SAVE_AFTER   create | write | flush | link | rename
//   TARVIK_STOP_SAVE_SIGNAL  the signal's number (SIGKILL when unset)
//   TARVIK_STOP_SAVE_NAMED   when set, unnamed files are refused, so the save
//                            makes its new file under a temporary name
//   TARVIK_STOP_SAVE_AT      the step's count at which to stop (1 when unset),
//                            for a batch of many saves
//
// The save's new file is the one made unnamed or made under a name that
// begins ".tarvik-save-"; its steps are the calls on that file and name.
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

namespace {

int newFile = -1;

bool Unnamed(int flags) { return (flags & O_TMPFILE) == O_TMPFILE; }
bool TakesMode(int flags) { return (flags & O_CREAT) != 0 || Unnamed(flags); }

bool TemporaryName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return std::strncmp(slash != nullptr ? slash + 1 : path, ".tarvik-save-", 13) == 0;
}

void StopAfter(const char* step) {
  const char* wanted = std::getenv("TARVIK_STOP_SAVE_AFTER");
  if (wanted == nullptr || std::strcmp(wanted, step) != 0) return;
  static int seen = 0;
  const char* at = std::getenv("TARVIK_STOP_SAVE_AT");
  if (++seen < (at != nullptr ? std::atoi(at) : 1)) return;
  const char* number = std::getenv("TARVIK_STOP_SAVE_SIGNAL");
  raise(number != nullptr ? std::atoi(number) : SIGKILL);
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

using OpenAt = int (*)(int, const char*, int, ...);

int Open(const char* name, int directory, const char* path, int flags, mode_t mode) {
  if (Unnamed(flags) && std::getenv("TARVIK_STOP_SAVE_NAMED") != nullptr) {
    errno = EOPNOTSUPP;
    return -1;
  }
  const int fd = Next<OpenAt>(name)(directory, path, flags, mode);
  if (fd >= 0 && (Unnamed(flags) || ((flags & O_CREAT) != 0 && TemporaryName(path)))) {
    newFile = fd;
    StopAfter("create");
  }
  return fd;
}

mode_t ModeOf(int flags, va_list arguments) {
  return TakesMode(flags) ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace

extern "C" {

int openat(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return Open("openat", directory, path, flags, mode);
}

int openat64(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = ModeOf(flags, arguments);
  va_end(arguments);
  return Open("openat64", directory, path, flags, mode);
}

ssize_t write(int fd, const void* bytes, size_t count) {
  const ssize_t written = Next<ssize_t (*)(int, const void*, size_t)>("write")(fd, bytes, count);
  if (fd == newFile && written > 0) StopAfter("write");
  return written;
}

int fsync(int fd) {
  const int result = Next<int (*)(int)>("fsync")(fd);
  if (fd == newFile && result == 0) StopAfter("flush");
  return result;
}

int linkat(int fromDirectory, const char* from, int toDirectory, const char* to, int flags) {
  const int result =
      Next<int (*)(int, const char*, int, const char*, int)>("linkat")(fromDirectory, from, toDirectory, to, flags);
  if (result == 0 && TemporaryName(to)) StopAfter("link");
  return result;
}

int renameat(int fromDirectory, const char* from, int toDirectory, const char* to) {
  const int result =
      Next<int (*)(int, const char*, int, const char*)>("renameat")(fromDirectory, from, toDirectory, to);
  if (result == 0 && TemporaryName(from)) StopAfter("rename");
  return result;
}

}  // extern "C"
