// tarvik-replay: runs the whole editor against a script, headless.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>

#include "last_resort.h"
#include "posix/signals.h"
#include "replay/check.h"
#include "replay/command_line.h"
#include "replay/replay_host.h"
#include "standard_options.h"
#include "version.h"

namespace {

constexpr const char* kProgram = "tarvik-replay";
constexpr const char* kVersion = "tarvik-replay " TARVIK_VERSION "\n";

// Larger than any script a run records comfortably, small enough to hold
// whole: a device or a stray file never grows the program past it.
constexpr std::size_t kLargestScript = std::size_t{256} << 20;

// The whole script: it is checked before it runs, then read again as it runs.
// False with the reason when it cannot be read.
bool ReadScript(const char* path, std::string& text, std::string& why) {
  const bool standardInput = std::strcmp(path, "-") == 0;
  const int fd = standardInput ? STDIN_FILENO : open(path, O_RDONLY | O_CLOEXEC);
  struct stat status {};
  // A failed open skips fstat, so errno still belongs to the call that failed.
  if (fd < 0 || fstat(fd, &status) != 0) {
    why = std::strerror(errno);
    return false;
  }
  // The reason is taken by value: strerror(errno) is turned into a string before close runs, which
  // may change errno. Standard input was not opened here and stays open.
  auto fail = [&](std::string reason) {
    if (!standardInput) close(fd);
    why = std::move(reason);
    return false;
  };
  // Opening a folder for reading succeeds, so it has to be told apart here.
  if (S_ISDIR(status.st_mode)) return fail("is a folder");
  // Standard input is let through, since a terminal is a character device and a script may be
  // typed there.
  if (!standardInput && (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))) return fail("is a device");
  const std::string tooLarge = "is larger than " + std::to_string(kLargestScript >> 20) + " MiB";
  // A file's size is known: the text is then held once, never copied as it grows.
  if (S_ISREG(status.st_mode)) {
    // Exactly 256 MiB is still accepted; one byte more is refused before anything is read.
    if (static_cast<std::uintmax_t>(status.st_size) > kLargestScript) return fail(tooLarge);
    text.reserve(static_cast<std::size_t>(status.st_size));
  }
  char buffer[65536];
  for (;;) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) return fail(std::strerror(errno));
    if (count == 0) break;
    // Counted again while reading, because a pipe has no size to ask for and a file may grow after
    // fstat. The test comes before the append, so text never passes the limit.
    if (text.size() + static_cast<std::size_t>(count) > kLargestScript) return fail(tooLarge);
    text.append(buffer, static_cast<std::size_t>(count));
  }
  if (!standardInput) close(fd);
  return true;
}

}  // namespace

int main(int argc, char** argv) try {
  host::posix::PrepareSignals();
  const host::replay::ReplayCommandLine line =
      host::replay::ReadReplayCommandLine(std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
  if (line.help) return PrintToStandardOutput(kProgram, host::replay::ReplayHelp().c_str());
  if (line.version) return PrintToStandardOutput(kProgram, kVersion);
  if (!line.fault.empty()) return RefuseCommandLine(kProgram, line.fault.c_str(), host::replay::ReplayUsage().c_str());
  host::replay::ReplayOptions options;
  options.console = line.console;
  const char* scriptPath = line.script;
  std::string text;
  std::string why;
  if (!ReadScript(scriptPath, text, why)) {
    std::fprintf(stderr, "%s: cannot read %s: %s\n", kProgram, scriptPath, why.c_str());
    return 2;
  }
  try {
    host::replay::ScriptSettings settings = host::replay::CheckScript(text);
    if (line.check) return host::replay::RunCheck(text, settings, options);
    return host::replay::RunReplay(text, settings, options);
  } catch (const host::replay::ScriptFault& fault) {
    std::fflush(stdout);
    std::fprintf(stderr, "tarvik-replay: %s\n", fault.what());
    return fault.exitCode;
  }
} catch (...) {
  return ReportUnexpectedFailure(kProgram);
}
