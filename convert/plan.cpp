#include "plan.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "formats/messages.h"
#include "jobs.h"
#include "paths.h"

namespace convert {
namespace {

constexpr std::string_view kStandardStream = "-";
constexpr std::size_t kNamePartChars = 8;
// What a name part of the editor's may hold besides letters and digits.
constexpr std::string_view kNameSymbols = "_-!#$%&'()@^`{}~";
// Extensions of the formats the converter knows of, its own and others'.
constexpr std::string_view kFormatExtensions[] = {".png",  ".ico",  ".cur", ".gpl",  ".pal", ".hex",
                                                  ".tvk",  ".gif",  ".jpg", ".jpeg", ".bmp", ".tif",
                                                  ".tiff", ".webp", ".xpm", ".ppm",  ".pgm", ".svg"};

// Why a job is refused before it runs.
enum class Refused { No, NoName, SameFile };

// A job as planned, before the file system is asked about it.
struct Planned {
  Job job;
  std::vector<std::string> reads;  // its inputs and the palette: none may be its output
  Refused refused = Refused::No;
  std::string sameAs;  // the input that is its output
  // When the output's extension names another format: the refusal, around
  // the output's base name.
  std::string wrongExtension, beforeName, afterName;
};

std::string Name(const CommandEntry& command) { return std::string(command.name); }

std::string LowerCase(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

bool Among(const std::string& extension, const auto& extensions) {
  return std::find(std::begin(extensions), std::end(extensions), extension) != std::end(extensions);
}

std::string EditorNamePart(const std::string& stem) {
  std::string part;
  for (char c : stem) {
    if (part.size() == kNamePartChars) break;
    if (c >= 'a' && c <= 'z')
      part += static_cast<char>(c - 'a' + 'A');
    else if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || kNameSymbols.find(c) != std::string_view::npos)
      part += c;
    else if (c == ' ' || c == '.')
      part += '_';
  }
  return part;
}

// What --out-dir calls the output of an input: the input's name with the
// new extension; for the editor's files an upper-case 8.3 name it can load.
// Empty when no such name can be made.
std::string BatchOutputName(const CommandEntry& command, const std::string& in, const Options& options) {
  const std::string stem = std::filesystem::path(in).stem().string();
  if (command.batchExtension.empty()) return stem + "." + options.format;
  if (!command.editorFile) return stem + std::string(command.batchExtension);
  const std::string part = EditorNamePart(stem);
  return part.empty() ? std::string() : part + std::string(command.batchExtension);
}

// Whether the output's name suits the command: its extension is one of the
// command's, or, for the editor's files, names no other format.
bool ExtensionFits(const CommandEntry& command, const std::string& out) {
  const std::string extension = LowerCase(std::filesystem::path(out).extension().string());
  return out.empty() || out == kStandardStream || Among(extension, command.extensions) ||
         (command.editorFile && !Among(extension, kFormatExtensions));
}

Planned OutputJob(const CommandEntry& command, const std::vector<std::string>& inputs, const std::string& out,
                  const Options& options) {
  Planned planned;
  planned.job = Job{inputs, out, {}, {}};
  planned.reads = inputs;
  planned.reads.push_back(options.palette);
  if (ExtensionFits(command, out)) return planned;
  const std::filesystem::path path(out);
  planned.wrongExtension = path.filename().string();
  for (std::string_view e : command.extensions)
    planned.beforeName += (planned.beforeName.empty() ? "" : " or ") + std::string(e);
  planned.beforeName = Name(command) + " writes " + planned.beforeName + " files, and ";
  planned.afterName = path.extension().empty() ? " has no extension" : " names another format";
  return planned;
}

void RequireFileCount(const CommandLine& line, std::size_t count) {
  if (line.files.size() != count)
    throw UsageFault{Name(*line.command) + " takes " + std::to_string(count) + (count == 1 ? " file" : " files") +
                     ", not " + std::to_string(line.files.size())};
}

std::vector<Planned> SingleJob(const CommandLine& line) {
  switch (line.command->shape) {
    case Shape::Describe:
      RequireFileCount(line, 1);
      return {OutputJob(*line.command, {line.files[0]}, {}, line.options)};
    case Shape::ManyToOne:
      if (line.files.size() < 2)
        throw UsageFault{Name(*line.command) + " takes the images and then the output, not " +
                         std::to_string(line.files.size()) + " files"};
      return {OutputJob(*line.command, {line.files.begin(), line.files.end() - 1}, line.files.back(), line.options)};
    case Shape::OneToOne: break;
  }
  RequireFileCount(line, 2);
  if (!line.options.format.empty() && line.files[1] != kStandardStream)
    throw UsageFault{"--format is for the standard output and --out-dir; otherwise the extension tells the format"};
  return {OutputJob(*line.command, {line.files[0]}, line.files[1], line.options)};
}

// The name of the editor's "STEM~N.EXT" form: the stem cut to leave room
// for "~N" in 8 characters.
std::string NumberedName(const std::string& name, int number) {
  const std::size_t dot = name.rfind('.');
  const std::string suffix = "~" + std::to_string(number);
  return name.substr(0, std::min(dot, kNamePartChars - suffix.size())) + suffix + name.substr(dot);
}

// Inputs that would share an output name are numbered as the editor numbers
// the aliases of long names: each group in the byte order of the inputs'
// names, each member the first "~N" no other output of the batch has.
std::vector<std::string> NumberShared(const std::vector<std::string>& inputs, std::vector<std::string> names) {
  std::map<std::string, std::vector<std::size_t>> groups;
  for (std::size_t i = 0; i < names.size(); ++i)
    if (!names[i].empty()) groups[names[i]].push_back(i);
  std::set<std::string> taken;
  for (const auto& [name, members] : groups)
    if (members.size() == 1) taken.insert(name);
  for (auto& [name, members] : groups) {
    if (members.size() == 1) continue;
    std::stable_sort(members.begin(), members.end(), [&](std::size_t a, std::size_t b) {
      return std::filesystem::path(inputs[a]).filename() < std::filesystem::path(inputs[b]).filename();
    });
    int number = 0;
    for (std::size_t member : members) {
      do names[member] = NumberedName(name, ++number);
      while (taken.contains(names[member]));
      taken.insert(names[member]);
    }
  }
  return names;
}

std::vector<Planned> BatchJobs(const CommandLine& line) {
  const CommandEntry& command = *line.command;
  if (line.files.empty()) throw UsageFault{Name(command) + " --out-dir needs at least one input"};
  if (Among(std::string(kStandardStream), line.files))
    throw UsageFault{"\"-\" names one stream; it cannot be one of several inputs"};
  if (command.batchExtension.empty() && line.options.format.empty())
    throw UsageFault{Name(command) + " --out-dir needs --format gpl, pal or hex for its outputs"};
  std::vector<std::string> names;
  for (const std::string& in : line.files) names.push_back(BatchOutputName(command, in, line.options));
  const std::vector<std::string> numbered = NumberShared(line.files, names);
  std::vector<Planned> planned;
  for (std::size_t i = 0; i < line.files.size(); ++i) {
    const std::string out = names[i].empty() ? names[i] : line.options.outDir + "/" + numbered[i];
    planned.push_back(OutputJob(command, {line.files[i]}, out, line.options));
    if (names[i].empty()) planned.back().refused = Refused::NoName;
    if (numbered[i] != names[i])
      planned.back().job.remark = "written as " + numbered[i] + ", as another input of the batch is named " + names[i];
  }
  return planned;
}

}  // namespace

int RunCommandLine(const CommandLine& line) {
  const bool batch = line.command->shape == Shape::OneToOne && !line.options.outDir.empty();
  std::vector<Planned> planned = batch ? BatchJobs(line) : SingleJob(line);
  // An output that is an input is refused whatever its name; then the file
  // system and the messages alone are asked.
  for (Planned& job : planned)
    for (const std::string& in : job.reads)
      if (job.refused == Refused::No && !in.empty() && !job.job.out.empty() && SameFile(in, job.job.out)) {
        job.refused = Refused::SameFile;
        job.sameAs = in;
      }
  Plan plan{line.command, {}, batch};
  for (Planned& job : planned) {
    Failure& refusal = job.job.refusal;
    const std::string& in = job.job.inputs[0];
    if (job.refused == Refused::No && !job.wrongExtension.empty())
      throw UsageFault{job.beforeName + Quoted(job.wrongExtension) + job.afterName};
    if (job.refused == Refused::NoName) refusal = {in, "no name the editor can load can be made of it"};
    if (job.refused == Refused::SameFile)
      refusal = {job.job.out, "is the same file as the input " + Printable(job.sameAs) + "; it would be replaced"};
    plan.jobs.push_back(job.job);
  }
  return RunJobs(plan, line.options);
}

}  // namespace convert
