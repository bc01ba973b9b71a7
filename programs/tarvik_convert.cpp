// tarvik-convert: converts the editor's image and palette files to and from
// the formats other programs use, through the editor's own file and block
// code.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "convert/arguments.h"
#include "convert/batch.h"
#include "convert/convert_host.h"
#include "convert/formats/messages.h"
#include "last_resort.h"
#include "posix/signals.h"
#include "standard_options.h"
#include "version.h"

namespace {

// Answers help, version and an empty command line by itself, before signals are prepared or the
// converter host is installed. Other command lines become a list of words, which ParseCommandLine
// reads and RunCommandLine carries out, its result being the exit code. Trouble on that path
// arrives as an exception, and main turns each kind into its message and exit code.
constexpr const char* kProgram = "tarvik-convert";
constexpr const char* kVersion = "tarvik-convert " TARVIK_VERSION "\n";
constexpr const char* kUsage =
    "usage: tarvik-convert to-png IMAGE [--palette P] [--scale N | --size N [--fit]] [--transparent A] OUT.png\n"
    "       tarvik-convert from-png IN.png [--palette P] [--scale N] [--transparent A]\n"
    "                      [--keep-indices | --match-colours] [--exact] [--dither none|ordered|diffusion]\n"
    "                      [--fit | --crop X,Y] [--palette-from-picture [--free-outline] [--palette-out F]] OUT\n"
    "       tarvik-convert from-ico IN.ico [--size N] [the options of from-png] OUT  (from-cur IN.cur: the same)\n"
    "       tarvik-convert to-ico IMAGE [--palette P] [--transparent A] [--sizes 16,20,...] [--fit] OUT.ico\n"
    "       tarvik-convert to-cur IMAGE --hotspot X,Y [the options of to-ico] OUT.cur\n"
    "       tarvik-convert export-palette PALETTE OUT.gpl|OUT.pal|OUT.hex  (to - or --out-dir: --format gpl|pal|hex)\n"
    "       tarvik-convert import-palette IN [--order file|nearest-default] OUT\n"
    "       tarvik-convert info FILE [--palette P]\n"
    "       tarvik-convert sheet IMAGE... [--columns N] [--scale S] [--palette P] [--labels] OUT.png\n"
    "       tarvik-convert -h | --help | --version\n"
    "Several inputs: every command but info and sheet takes IN... --out-dir DIR.\n"
    "A palette in any format the converter reads; of more than 16 colours --first N or --reduce.\n"
    "\"-\" is the standard input or output; --quiet shows nothing but errors.\n"
    "See tarvik-convert(1), tarvik-files(5).\n";

}  // namespace

int main(int argc, char** argv) try {
  // Only the first word counts here, whatever follows it: --help to-png shows the usage, while
  // to-png --help goes on to the parser.
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0))
    return PrintToStandardOutput(kProgram, kUsage);
  if (argc >= 2 && std::strcmp(argv[1], "--version") == 0) return PrintToStandardOutput(kProgram, kVersion);
  if (argc < 2) return RefuseCommandLine(kProgram, "no command given", kUsage);
  host::posix::PrepareSignals();
  convert::InstallConverterHost();
  try {
    // argc is at least 2 by now, so the list is never empty; info a.pal gives argc 3 and the two
    // words info and a.pal.
    const std::vector<std::string> words(argv + 1, argv + argc);
    return convert::RunCommandLine(convert::ParseCommandLine(words));
  } catch (const convert::UsageFault& fault) {
    // A fault marked as an unknown word brings the whole usage; others get one line that points to
    // --help.
    if (fault.unknownWord) return RefuseCommandLine(kProgram, convert::Printable(fault.message).c_str(), kUsage);
    std::fprintf(stderr, "%s: %s (%s --help shows the commands)\n", kProgram,
                 convert::Printable(fault.message).c_str(), kProgram);
    return kUsageExit;
  } catch (const convert::Failure& failure) {
    // What was already printed leaves the buffer first, so that it comes before the error when
    // both streams go to one place.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", convert::Printable(failure.file).c_str(), failure.message.c_str());
    return 1;
  }
} catch (...) {
  // Also takes what escapes the inner handlers, such as std::bad_alloc from building the words.
  return ReportUnexpectedFailure(kProgram);
}
