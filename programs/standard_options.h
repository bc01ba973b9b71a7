// What the three programs share on their command line: the help and the
// version printed on standard output, and a refused command line on standard
// error with the usage.
#pragma once

#include <cerrno>
#include <cstdio>
#include <cstring>

inline constexpr int kUsageExit = 2;

// The text on standard output; exit code 0, or 1 with a message when it
// could not be written whole (a full disk, a closed pipe).
inline int PrintToStandardOutput(const char* program, const char* text) {
  errno = 0;
  const bool written = std::fputs(text, stdout) >= 0 && std::fflush(stdout) == 0 && !std::ferror(stdout);
  if (written) return 0;
  const int fault = errno;
  std::fprintf(stderr, "%s: cannot write to standard output: %s\n", program,
               fault != 0 ? std::strerror(fault) : "write error");
  return 1;
}

// One line saying what is wrong, then the usage; exit code 2.
inline int RefuseCommandLine(const char* program, const char* fault, const char* usage) {
  std::fprintf(stderr, "%s: %s\n", program, fault);
  std::fputs(usage, stderr);
  return kUsageExit;
}
