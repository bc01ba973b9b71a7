// tarvik-replay: runs the whole editor against a script, headless.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "last_resort.h"
#include "replay/replay_host.h"

namespace {

constexpr const char* kUsage = "usage: tarvik-replay [--console] SCRIPT\n";

}  // namespace

int main(int argc, char** argv) try {
  host::replay::ReplayOptions options;
  const char* scriptPath = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--console") == 0 && !options.console)
      options.console = true;
    else if (scriptPath == nullptr && argv[i][0] != '-')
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
  std::ifstream in(scriptPath, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "tarvik-replay: cannot read %s\n", scriptPath);
    return 2;
  }
  std::stringstream text;
  text << in.rdbuf();
  try {
    host::replay::Script script = host::replay::ParseScript(text.str());
    return host::replay::RunReplay(script, options);
  } catch (const host::replay::ScriptFault& fault) {
    std::fflush(stdout);
    std::fprintf(stderr, "tarvik-replay: %s\n", fault.what());
    return fault.exitCode;
  }
} catch (...) {
  return ReportUnexpectedFailure("tarvik-replay");
}
