// tarvik-convert: converts the editor's image and palette files to and from
// the formats other programs use, through the editor's own file and block
// code.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "convert/commands.h"
#include "convert/convert_host.h"
#include "convert/png_files.h"
#include "last_resort.h"
#include "posix/signals.h"

namespace {

constexpr const char* kProgram = "tarvik-convert";
constexpr const char* kUsage =
    "usage: tarvik-convert to-png IMAGE [--palette PALETTE] [--scale N] OUT.png\n"
    "       tarvik-convert from-png IN.png [--palette PALETTE] OUT\n"
    "       tarvik-convert export-palette PALETTE OUT.gpl|OUT.pal|OUT.hex\n"
    "       tarvik-convert import-palette IN OUT\n"
    "       tarvik-convert info FILE\n";

using convert::UsageFault;

struct Arguments {
  std::vector<std::string> files;  // in the order given
  std::string palette;
  bool hasPalette = false;
  std::string scale;
  bool hasScale = false;
};

// Takes "--palette P", "--palette=P", "--scale N", "--scale=N" wherever they
// stand, and "--" before names that begin with "-".
Arguments ParseArguments(int argc, char** argv, bool allowPalette, bool allowScale) {
  Arguments arguments;
  bool optionsEnded = false;
  for (int i = 2; i < argc; ++i) {
    std::string word = argv[i];
    if (optionsEnded || word.empty() || word[0] != '-' || word == "-") {
      arguments.files.push_back(word);
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    std::string name = word, value;
    bool hasValue = false;
    if (std::size_t equals = word.find('='); equals != std::string::npos) {
      name = word.substr(0, equals);
      value = word.substr(equals + 1);
      hasValue = true;
    }
    const bool isPalette = name == "--palette" && allowPalette;
    const bool isScale = name == "--scale" && allowScale;
    if (!isPalette && !isScale) throw UsageFault{"unknown option " + name + " for " + argv[1]};
    if (!hasValue) {
      if (i + 1 >= argc) throw UsageFault{name + " needs a value"};
      value = argv[++i];
    }
    if ((isPalette && arguments.hasPalette) || (isScale && arguments.hasScale))
      throw UsageFault{name + " given twice"};
    if (value.empty()) throw UsageFault{name + " needs a value"};
    if (isPalette) {
      arguments.palette = value;
      arguments.hasPalette = true;
    } else {
      arguments.scale = value;
      arguments.hasScale = true;
    }
  }
  return arguments;
}

void RequireFiles(const Arguments& arguments, std::size_t count, const char* command) {
  if (arguments.files.size() != count)
    throw UsageFault{std::string(command) + " takes " + std::to_string(count) + (count == 1 ? " file" : " files") +
                     ", not " + std::to_string(arguments.files.size())};
  for (const std::string& file : arguments.files)
    if (file.empty()) throw UsageFault{std::string(command) + ": a file name is empty"};
}

int ScaleOf(const std::string& text) {
  int scale = 0;
  for (char c : text) {
    if (c < '0' || c > '9' || scale > convert::kLargestScale) {
      scale = 0;
      break;
    }
    scale = scale * 10 + (c - '0');
  }
  if (scale < 1 || scale > convert::kLargestScale)
    throw UsageFault{"--scale must be a whole number from 1 to " + std::to_string(convert::kLargestScale) +
                     ", not \"" + text + "\""};
  return scale;
}

void Run(int argc, char** argv) {
  const std::string command = argv[1];
  if (command == "to-png") {
    const Arguments arguments = ParseArguments(argc, argv, true, true);
    RequireFiles(arguments, 2, "to-png");
    convert::ToPngRequest request;
    request.image = arguments.files[0];
    request.out = arguments.files[1];
    request.palette = arguments.palette;
    if (arguments.hasScale) request.scale = ScaleOf(arguments.scale);
    convert::ToPng(request);
  } else if (command == "from-png") {
    const Arguments arguments = ParseArguments(argc, argv, true, false);
    RequireFiles(arguments, 2, "from-png");
    convert::FromPng(arguments.files[0], arguments.palette, arguments.files[1]);
  } else if (command == "export-palette") {
    const Arguments arguments = ParseArguments(argc, argv, false, false);
    RequireFiles(arguments, 2, "export-palette");
    convert::ExportPalette(arguments.files[0], arguments.files[1]);
  } else if (command == "import-palette") {
    const Arguments arguments = ParseArguments(argc, argv, false, false);
    RequireFiles(arguments, 2, "import-palette");
    convert::ImportPalette(arguments.files[0], arguments.files[1]);
  } else if (command == "info") {
    const Arguments arguments = ParseArguments(argc, argv, false, false);
    RequireFiles(arguments, 1, "info");
    convert::Info(arguments.files[0]);
  } else {
    throw UsageFault{"unknown command \"" + command + "\""};
  }
}

}  // namespace

int main(int argc, char** argv) try {
  if (argc >= 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (argc < 2) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  host::posix::PrepareSignals();
  convert::InstallConverterHost();
  try {
    Run(argc, argv);
  } catch (const UsageFault& fault) {
    std::fprintf(stderr, "%s: %s (%s --help shows the commands)\n", kProgram, fault.message.c_str(), kProgram);
    return 2;
  } catch (const convert::Failure& failure) {
    std::fflush(stdout);
    std::fprintf(stderr, "%s: %s\n", failure.file.c_str(), failure.message.c_str());
    return 1;
  }
  return 0;
} catch (...) {
  return ReportUnexpectedFailure("tarvik-convert");
}
