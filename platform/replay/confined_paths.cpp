#include "confined_paths.h"

#include <sys/stat.h>

#include <algorithm>
#include <tuple>

#include "drive_files.h"
#include "scratch_copy.h"

namespace host::replay {
namespace {

[[noreturn]] void RefuseLine(int lineNumber, std::string_view line, const std::string& why) {
  throw ScriptFault(kRefused, "script line " + std::to_string(lineNumber) + ": " + why + ": " + std::string(line));
}

// The notes name files only a check reads.
bool Confined(CommandKind kind, bool check) { return NamesPath(kind) && (check || !IsNote(kind)); }

// The start file a line names, when it names one: a recovered path, or a
// name on drive C:, which the file services find through no link.
std::string WhyStartFileOutside(const std::string& name, bool recovered, files::NameUse use) {
  if (recovered) return WhyOutside(name);
  const std::string link = LinkOnTheWay(FullStartName(name, use));
  return link.empty() ? std::string{} : "a script follows no link: " + link + " is one";
}

// The paths of one line: those of its commands and, under a check, of the
// start file it names.
void ConfineLine(std::string_view line, int lineNumber, const LineCommands& commands, bool check,
                 const editor::StartFiles& before, const editor::StartFiles& after) {
  for (int i = 0; i < commands.count; ++i) {
    const Command& command = commands.commands[static_cast<std::size_t>(i)];
    if (!Confined(command.kind, check)) continue;
    if (std::string why = WhyOutside(command.text); !why.empty()) RefuseLine(lineNumber, line, why);
  }
  if (!check) return;  // a plain run opens the start files the user's own script names
  for (auto [was, is, use] : {std::tuple{&before.image, &after.image, files::NameUse::ImageFile},
                              {&before.palette, &after.palette, files::NameUse::PaletteFile}}) {
    if (*was == *is) continue;
    if (std::string why = WhyStartFileOutside(*is, after.hostPaths, use); !why.empty())
      RefuseLine(lineNumber, line, why);
  }
}

}  // namespace

std::string WhyOutside(const std::string& path) {
  if (path.starts_with('/')) return "a script keeps to its folder: this path starts at the root";
  std::string along;
  bool walking = true;  // the parts so far are there, as folders
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    start = end + 1;
    if (part == "..") return "a script keeps to its folder: this path has a .. part";
    if (part.empty() || part == ".") continue;
    along += (along.empty() ? "" : "/") + part;
    struct stat status {};
    walking = walking && lstat(along.c_str(), &status) == 0;
    if (walking && S_ISLNK(status.st_mode)) return "a script follows no link: " + along + " is one";
    walking = walking && S_ISDIR(status.st_mode);
  }
  return {};
}

void ConfineScript(std::string_view text, const ScriptSettings& settings, bool check) {
  editor::StartFiles start;
  ScriptSettings parsed;
  LineCommands commands;
  int lineNumber = 1;
  std::size_t counted = 0;  // the lines before it are counted
  for (const std::size_t offset : settings.pathLines) {
    lineNumber += static_cast<int>(std::count(text.begin() + static_cast<std::ptrdiff_t>(counted),
                                              text.begin() + static_cast<std::ptrdiff_t>(offset), '\n'));
    counted = offset;
    const std::size_t end = std::min(text.find('\n', offset), text.size());
    const std::string_view line = text.substr(offset, end - offset);
    ParseLine(line, lineNumber, false, parsed, commands);
    ConfineLine(line, lineNumber, commands, check, start, parsed.start);
    start = parsed.start;
  }
}

}  // namespace host::replay
