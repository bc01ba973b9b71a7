/*
 * Runs a parsed command line and turns the outcome into an exit code. RunCommandLine deals with
 * info and sheet itself and looks the other commands up in kConversions, passing one pair of files
 * to RunOne or many inputs to RunBatch. A Failure is printed and becomes exit code 1, while a
 * UsageFault is left to the caller. A batch names its outputs before converting, so that clashes
 * are known in time, and brackets its conversions between BeginWritingTogether and
 * FinishWritingTogether.
 */
#include "batch.h"

#include <unistd.h>

#include <cstdio>
#include <functional>
#include <map>

#include "conversion_steps.h"
#include "convert_host.h"
#include "formats/messages.h"
#include "whole_files.h"

namespace convert {
namespace {

constexpr std::size_t kNamePartChars = 8;
// What a name part of the editor's may hold besides letters and digits.
constexpr std::string_view kNameSymbols = "_-!#$%&'()@^`{}~";

using Conversion = std::function<void(const std::string& in, const std::string& out, const Options&)>;

const std::map<std::string, Conversion> kConversions = {
    {"to-png", ToPng},
    {"from-png", FromPng},
    {"from-ico", FromIcon},
    {"from-cur", FromIcon},
    {"to-ico", ToIcon},
    {"to-cur",
     [](const std::string& in, const std::string& out, const Options& options) {
       // The options are const and shared by a whole batch, so the cursor mark goes on a copy.
       Options cursor = options;
       cursor.icon.cursor = true;
       ToIcon(in, out, cursor);
     }},
    {"export-palette", ExportPalette},
    {"import-palette", ImportPalette},
};

// Only the last extension goes: "a.b.png" gives "a.b". A name whose only dot comes first, such as
// ".png", is kept whole, since cutting it would leave nothing.
std::string Stem(const std::string& path) {
  const std::string base = BaseName(path);
  const std::size_t dot = base.rfind('.');
  return dot == std::string::npos || dot == 0 ? base : base.substr(0, dot);
}

// The limit counts characters kept, not characters read: "my picture.v2" becomes "MY_PICTU".
// Characters outside the accepted set are dropped without a substitute, so the result can be
// empty, and callers must test for that.
std::string EditorNamePart(const std::string& stem) {
  std::string part;
  for (char c : stem) {
    if (part.size() == kNamePartChars) break;
    if (c >= 'a' && c <= 'z') part += static_cast<char>(c - 'a' + 'A');
    else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || kNameSymbols.find(c) != std::string_view::npos)
      part += c;
    else if (c == ' ' || c == '.')
      part += '_';
  }
  return part;
}

void RequireFileCount(const CommandLine& line, std::size_t count) {
  if (line.files.size() != count)
    throw UsageFault{line.command + " takes " + std::to_string(count) + (count == 1 ? " file" : " files") + ", not " +
                     std::to_string(line.files.size())};
}

// Refused before anything is written: an output that would replace an input.
void RequireOutputApart(const std::string& out, const std::vector<std::string>& inputs) {
  // An empty entry stands for an option not given, such as --palette, and is skipped.
  for (const std::string& in : inputs)
    if (!in.empty() && SameFile(in, out))
      throw Failure{out, "is the same file as the input " + Printable(in) + "; it would be replaced"};
}

void ReportFailure(const Failure& failure) {
  // Flushing first keeps the message behind output already printed when both streams go to the
  // same place.
  std::fflush(stdout);
  std::fprintf(stderr, "%s: %s\n", Printable(failure.file).c_str(), failure.message.c_str());
}

// Returns 0 or 1 so that RunBatch can add the results up. A UsageFault from the conversion is not
// caught here and would end a batch.
int RunOne(const CommandLine& line, const Conversion& conversion, const std::string& in, const std::string& out) {
  try {
    RequireOutputApart(out, {in, line.options.palette});
    conversion(in, out, line.options);
    return 0;
  } catch (const Failure& failure) {
    ReportFailure(failure);
    return 1;
  }
}

int RunBatch(const CommandLine& line, const Conversion& conversion) {
  if (line.files.empty()) throw UsageFault{line.command + " --out-dir needs at least one input"};
  for (const std::string& file : line.files)
    if (IsStandardStream(file)) throw UsageFault{"\"-\" names one stream; it cannot be one of several inputs"};
  // The format becomes the extension of the outputs, and a batch has no output name to read it
  // from.
  if (line.command == "export-palette" && line.options.format.empty())
    throw UsageFault{"export-palette --out-dir needs --format gpl, pal or hex for its outputs"};

  // Outputs stay in step with line.files, with an empty string where no name could be made. Names
  // are counted over the whole batch first: for from-png, "one/cat.png" and "two/Cat.png" both
  // give CAT.TVK, so the count is 2 and both are refused, not just the second.
  std::vector<std::string> outputs;
  std::map<std::string, int> uses;
  for (const std::string& in : line.files) {
    const std::string name = BatchOutputName(line.command, in, line.options);
    outputs.push_back(name.empty() ? std::string() : line.outDir + "/" + name);
    if (!name.empty()) ++uses[name];
  }
  // Progress lines are for a person at a terminal and stay out of redirected error output.
  const bool progress = !line.quiet && isatty(STDERR_FILENO);
  int failed = 0;
  BeginWritingTogether();
  for (std::size_t i = 0; i < line.files.size(); ++i) {
    const std::string& in = line.files[i];
    const std::string& out = outputs[i];
    if (progress)
      std::fprintf(stderr, "[%zu/%zu] %s -> %s\n", i + 1, line.files.size(), Printable(in).c_str(), Printable(out).c_str());
    if (out.empty()) {
      ReportFailure({in, "no name the editor can load can be made of it"});
      ++failed;
    } else if (uses[BaseName(out)] > 1) {
      ReportFailure({in, "would be written as " + Printable(out) + ", as another input would; neither is written"});
      ++failed;
    } else {
      failed += RunOne(line, conversion, in, out);
    }
  }
  // Reached even when some inputs failed, so the others are still put in place.
  try {
    FinishWritingTogether(line.outDir);
  } catch (const Failure& failure) {
    ReportFailure({failure.file, failure.message + "; the files not yet in place were not written"});
    return 1;
  }
  return failed > 0 ? 1 : 0;
}

}  // namespace

// For export-palette, options.format must be set, or the name would end in a bare dot. That
// command is tested first because its OutputKind has no batch extension.
std::string BatchOutputName(const std::string& command, const std::string& input, const Options& options) {
  const OutputKind kind = OutputKindOf(command);
  if (command == "export-palette") return Stem(input) + "." + options.format;
  if (kind.batchExtension == ".TVK" || command == "import-palette") {
    const std::string part = EditorNamePart(Stem(input));
    return part.empty() ? std::string() : part + kind.batchExtension;
  }
  return Stem(input) + kind.batchExtension;
}

int RunCommandLine(const CommandLine& line) {
  SetQuiet(line.quiet);
  if (line.command == "info") {
    RequireFileCount(line, 1);
    try {
      Info(line.files[0], line.options);
      return 0;
    } catch (const Failure& failure) {
      ReportFailure(failure);
      return 1;
    }
  }
  if (line.command == "sheet") {
    if (line.files.size() < 2) throw UsageFault{"sheet takes the images and then the output, not " +
                                                std::to_string(line.files.size()) + " files"};
    const std::vector<std::string> images(line.files.begin(), line.files.end() - 1);
    const std::string& out = line.files.back();
    std::vector<std::string> inputs = images;
    // The palette is read as well, so it counts as an input that the sheet must not replace. It
    // may be empty.
    inputs.push_back(line.options.palette);
    try {
      RequireOutputApart(out, inputs);
    } catch (const Failure& failure) {
      ReportFailure(failure);
      return 1;
    }
    // Stands outside the try blocks because it throws a UsageFault, which is meant for the caller.
    RequireOutputExtension(line.command, out);
    try {
      Sheet(images, out, line.options);
      return 0;
    } catch (const Failure& failure) {
      ReportFailure(failure);
      return 1;
    }
  }
  // Each command the parser accepts, apart from the two handled above, needs an entry in
  // kConversions; at() throws std::out_of_range otherwise.
  const Conversion& conversion = kConversions.at(line.command);
  if (!line.outDir.empty()) return RunBatch(line, conversion);
  RequireFileCount(line, 2);
  if (!line.options.format.empty() && !IsStandardStream(line.files[1]))
    throw UsageFault{"--format is for the standard output and --out-dir; otherwise the extension tells the format"};
  // An output that is an input is refused whatever its name.
  try {
    // RunOne makes the same check, but only after the extension test below, whose complaint would
    // otherwise come first.
    RequireOutputApart(line.files[1], {line.files[0], line.options.palette});
  } catch (const Failure& failure) {
    ReportFailure(failure);
    return 1;
  }
  RequireOutputExtension(line.command, line.files[1]);
  return RunOne(line, conversion, line.files[0], line.files[1]);
}

}  // namespace convert
