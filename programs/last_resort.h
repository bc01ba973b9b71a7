// The last resort of each program's main. The system's own ends (EXIT, an
// error report, a break) never reach it: they end with each program's own
// codes. What does is a failure of the program itself (no memory, a fault of
// its host), which gets one line on standard error and an exit code of its
// own.
#pragma once

#include <cstdio>
#include <exception>
#include <new>

inline constexpr int kUnexpectedFailureExit = 70;

// Called from a catch (...) clause: names what was caught.
inline int ReportUnexpectedFailure(const char* program) noexcept {
  try {
    throw;
  } catch (const std::bad_alloc&) {
    std::fprintf(stderr, "%s: out of memory\n", program);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "%s: unexpected failure: %s\n", program, failure.what());
  } catch (...) {
    std::fprintf(stderr, "%s: unexpected failure\n", program);
  }
  return kUnexpectedFailureExit;
}
