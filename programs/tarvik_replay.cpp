// tarvik-replay: runs the whole editor against a script, headless.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "last_resort.h"
#include "posix/signals.h"
#include "replay/check.h"
#include "replay/replay_host.h"
#include "standard_options.h"
#include "version.h"

namespace {

// Reads a whole replay script into memory, has CheckScript look through it, and only then hands it
// to RunReplay or, under --check, RunCheck, whose result is the exit code. The command line is
// settled first: main takes the words it can, and RefusedWord phrases the message for one it
// cannot. ReadScript reports through its return value and a reason, while a ScriptFault from the
// replay calls carries its own exit code.
constexpr const char* kProgram = "tarvik-replay";
constexpr const char* kUsage =
    "usage: tarvik-replay [--console] [--check] SCRIPT\n"
    "       tarvik-replay -h | --help | --version\n";
// Printed after the usage.
constexpr const char* kHelp =
    "Runs the Tarvik Editor, headless, against a replay script (- reads it from\n"
    "standard input), in the current folder: files are saved and loaded there.\n"
    "  --console  standard input and output count as the console: an error report\n"
    "             is drawn on the screen and a key of the script is awaited\n"
    "  --check    runs a recorded script (tarvik --record) in a scratch copy of the\n"
    "             folder and says whether each file it saved came out the same; a\n"
    "             stranger's script is run so: every path it names stays in the copy\n"
    "  -h, --help  show this text\n"
    "  --version   show the version\n"
    "A script may carry the files it needs: a line create-file NAME BYTES makes\n"
    "NAME in the folder from BYTES in base64 at that point of the run, and\n"
    "delete-file NAME takes it away (under --check, in the copy).\n"
    "A script is at most 256 MiB. Its language: tarvik-replay(1).\n"
    "Exit codes: the editor's (0); 1 an expect line or a check that differed;\n"
    "2 a script refused before running; 3 a script that stopped (a key awaited\n"
    "where it gives a mouse pass); 4 a dump, screenshot or created file that cannot\n"
    "be written, or a file that cannot be deleted.\n";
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

// What is wrong with a word the command line cannot take.
std::string RefusedWord(const std::string& word, bool hasScript) {
  // The loop in main takes each of these once, so one that reaches here is a repeat.
  if (word == "--console" || word == "--check") return word + " given twice";
  // main answers these only when they are the sole word, so here they stand beside others.
  if (word == "--help" || word == "-h" || word == "--version") return word + " stands alone";
  // A lone - is the name for standard input, not an option, so a second one falls through to the
  // SCRIPT message.
  if (word.size() > 1 && word[0] == '-') return "unknown option " + word;
  return hasScript ? "one SCRIPT only, not also " + word : "unexpected " + word;
}

}  // namespace

int main(int argc, char** argv) try {
  host::posix::PrepareSignals();
  host::replay::ReplayOptions options;
  bool check = false;
  const char* scriptPath = nullptr;
  if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    return PrintToStandardOutput(kProgram, (std::string(kUsage) + kHelp).c_str());
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) return PrintToStandardOutput(kProgram, kVersion);
  for (int i = 1; i < argc; ++i) {
    // A flag already set fails its own test and, starting with -, is no script either, so it ends
    // in the refusal: --check --check gives "--check given twice".
    if (std::strcmp(argv[i], "--console") == 0 && !options.console)
      options.console = true;
    else if (std::strcmp(argv[i], "--check") == 0 && !check)
      check = true;
    else if (scriptPath == nullptr && (argv[i][0] != '-' || std::strcmp(argv[i], "-") == 0))
      scriptPath = argv[i];
    else
      return RefuseCommandLine(kProgram, RefusedWord(argv[i], scriptPath != nullptr).c_str(), kUsage);
  }
  if (scriptPath == nullptr) return RefuseCommandLine(kProgram, "no SCRIPT given", kUsage);
  std::string text;
  std::string why;
  if (!ReadScript(scriptPath, text, why)) {
    std::fprintf(stderr, "%s: cannot read %s: %s\n", kProgram, scriptPath, why.c_str());
    return 2;
  }
  try {
    host::replay::ScriptSettings settings = host::replay::CheckScript(text);
    if (check) return host::replay::RunCheck(text, settings, options);
    return host::replay::RunReplay(text, settings, options);
  } catch (const host::replay::ScriptFault& fault) {
    std::fflush(stdout);
    std::fprintf(stderr, "tarvik-replay: %s\n", fault.what());
    return fault.exitCode;
  }
} catch (...) {
  return ReportUnexpectedFailure(kProgram);
}
