// tarvik-replay: runs the whole editor against a script, headless.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "last_resort.h"
#include "posix/signals.h"
#include "replay/check.h"
#include "replay/replay_host.h"

namespace {

constexpr const char* kUsage = "usage: tarvik-replay [--console] [--check] SCRIPT | --help | --version\n";
constexpr const char* kHelp =
    "usage: tarvik-replay [--console] [--check] SCRIPT\n"
    "Runs the Tarvik Editor, headless, against a replay script (- reads it from\n"
    "standard input), in the current folder: files are saved and loaded there.\n"
    "  --console  standard input and output count as the console: an error report\n"
    "             is drawn on the screen and a key of the script is awaited\n"
    "  --check    runs a recorded script (tarvik --record) in a scratch copy of the\n"
    "             folder and says whether each file it saved came out the same\n"
    "Exit codes: the editor's (0); 1 an expect line or a check that differed;\n"
    "2 a script refused before running; 3 a script that stopped (a key awaited\n"
    "where it gives a mouse pass); 4 a dump or screenshot that cannot be written.\n";
constexpr const char* kVersion = "tarvik-replay (Tarvik Editor v1.0)\n";

// The whole script: it is checked before it runs, then read again as it runs.
bool ReadScript(const char* path, std::string& text) {
  std::FILE* in = std::strcmp(path, "-") == 0 ? stdin : std::fopen(path, "rb");
  if (in == nullptr) return false;
  // A file's size is known: the text is then held once, never copied as it grows.
  if (in != stdin && std::fseek(in, 0, SEEK_END) == 0) {
    long size = std::ftell(in);
    if (size > 0) text.reserve(static_cast<std::size_t>(size));
    std::rewind(in);
  }
  char buffer[65536];
  std::size_t count;
  while ((count = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, count);
  bool good = std::ferror(in) == 0;
  if (in != stdin) std::fclose(in);
  return good;
}

}  // namespace

int main(int argc, char** argv) try {
  host::posix::PrepareSignals();
  host::replay::ReplayOptions options;
  bool check = false;
  const char* scriptPath = nullptr;
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs(kVersion, stdout);
    return 0;
  }
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--console") == 0 && !options.console)
      options.console = true;
    else if (std::strcmp(argv[i], "--check") == 0 && !check)
      check = true;
    else if (scriptPath == nullptr && (argv[i][0] != '-' || std::strcmp(argv[i], "-") == 0))
      scriptPath = argv[i];
    else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (scriptPath == nullptr) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  std::string text;
  if (!ReadScript(scriptPath, text)) {
    std::fprintf(stderr, "tarvik-replay: cannot read %s: %s\n", scriptPath, std::strerror(errno));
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
  return ReportUnexpectedFailure("tarvik-replay");
}
