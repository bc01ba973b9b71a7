// tarvik-convert: converts the editor's image and palette files to and from
// the formats other programs use, through the editor's own file and block
// code.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "convert/arguments.h"
#include "convert/convert_host.h"
#include "convert/formats/messages.h"
#include "convert/plan.h"
#include "convert/usage.h"
#include "last_resort.h"
#include "posix/signals.h"
#include "standard_options.h"
#include "version.h"

namespace {

constexpr const char* kProgram = "tarvik-convert";
constexpr const char* kVersion = "tarvik-convert " TARVIK_VERSION "\n";
}  // namespace

int main(int argc, char** argv) try {
  const std::string usage = convert::UsageText();
  // Only the first word is looked at here, so --help or --version after a command goes to
  // ParseCommandLine with the rest.
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    return PrintToStandardOutput(kProgram, usage.c_str());
  if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) return PrintToStandardOutput(kProgram, kVersion);
  if (argc < 2) return RefuseCommandLine(kProgram, "no command given", usage.c_str());
  host::posix::PrepareSignals();
  convert::InstallConverterHost();
  try {
    // The program's own name is left out: argc 3 gives two words. The argc check above means there
    // is at least one.
    const std::vector<std::string> words(argv + 1, argv + argc);
    const convert::CommandLine line = convert::ParseCommandLine(words);
    convert::SetQuiet(line.options.quiet);
    // A UsageFault or a Failure thrown by the parsing or the run is answered below. Anything else
    // passes both inner handlers and reaches the catch (...) of main, which ends with
    // kUnexpectedFailureExit.
    return convert::RunCommandLine(line);
  } catch (const convert::UsageFault& fault) {
    // An unknown word brings the whole usage, any other usage fault one line that points to
    // --help. Both end with exit code 2.
    if (fault.unknownWord) return RefuseCommandLine(kProgram, convert::Printable(fault.message).c_str(), usage.c_str());
    std::fprintf(stderr, "%s: %s (%s --help shows the commands)\n", kProgram, convert::Printable(fault.message).c_str(),
                 kProgram);
    return kUsageExit;
  } catch (const convert::Failure& failure) {
    // Standard output is buffered apart from standard error: flushed first, what the command
    // already printed comes before the error line when both go to one place.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", convert::Printable(failure.file).c_str(), failure.message.c_str());
    return 1;
  }
} catch (...) {
  return ReportUnexpectedFailure(kProgram);
}
