/*
 * Reads the replay program's command line and writes its usage and help text, all from one table
 * of options. The parser looks each word up in the table, and the flag it sets in the result also
 * serves to notice a repeat. Reading stops at the first fault, which is left as text in the result
 * for the caller to report. Usage and help walk the same table, so a new row reaches both, in
 * table order.
 */
#include "command_line.h"

#include <algorithm>

namespace host::replay {
namespace {

// Each help text must end with a newline: ReplayHelp cuts it line by line and would loop forever
// on a last line without one.
constexpr ReplayOption kOptions[] = {
    {"--console", "", ReplayOptionKind::Console, false,
     "standard input and output count as the console: an error report\n"
     "is drawn on the screen and a key of the script is awaited\n"},
    {"--check", "", ReplayOptionKind::Check, false,
     "runs a recorded script (tarvik --record) in a scratch copy of the\n"
     "folder and says whether each file it saved came out the same; a\n"
     "stranger's script is run so: it reads and writes nothing else\n"},
    {"--help", "-h", ReplayOptionKind::Help, true, "show this text\n"},
    {"--version", "", ReplayOptionKind::Version, true, "show the version\n"},
};

constexpr std::string_view kProgram = "tarvik-replay";

// "-h, --help", as the help lists an option.
std::string Spelled(const ReplayOption& option) {
  return option.shortName.empty() ? std::string(option.name)
                                  : std::string(option.shortName) + ", " + std::string(option.name);
}

const ReplayOption* OptionOf(std::string_view word) {
  // An empty short name means none; without that test an empty word would match the first row that
  // has none.
  for (const ReplayOption& option : kOptions)
    if (word == option.name || (!option.shortName.empty() && word == option.shortName)) return &option;
  return nullptr;
}

bool& Given(ReplayCommandLine& line, ReplayOptionKind kind) {
  // No default case, so a compiler can warn of a kind left out; Version leaves the switch for the
  // last return.
  switch (kind) {
    case ReplayOptionKind::Console: return line.console;
    case ReplayOptionKind::Check: return line.check;
    case ReplayOptionKind::Help: return line.help;
    case ReplayOptionKind::Version: break;
  }
  return line.version;
}

}  // namespace

std::span<const ReplayOption> ReplayOptionTable() { return kOptions; }

// The words must come without the program's name, which would be taken for the script.
ReplayCommandLine ReadReplayCommandLine(std::span<const char* const> words) {
  ReplayCommandLine line;
  for (const char* given : words) {
    const std::string word = given;
    const ReplayOption* option = OptionOf(word);
    // Accepted only as the sole word, and then no script is asked for; "--help --check" is a
    // fault.
    if (option != nullptr && option->alone && words.size() == 1) {
      Given(line, option->kind) = true;
      return line;
    }
    if (option != nullptr && option->alone) {
      line.fault = word + " stands alone";
    } else if (option != nullptr) {
      bool& taken = Given(line, option->kind);
      if (taken) line.fault = word + " given twice";
      taken = true;
    } else if (line.script == nullptr && (word[0] != '-' || word == "-")) {
      // Keeps the caller's pointer, as `word` ends with this turn of the loop. "-" counts as a
      // script, and so does an empty word.
      line.script = given;
    } else if (word.size() > 1 && word[0] == '-') {
      line.fault = "unknown option " + word;
    } else {
      line.fault = "one SCRIPT only, not also " + word;
    }
    if (!line.fault.empty()) return line;
  }
  if (line.script == nullptr) line.fault = "no SCRIPT given";
  return line;
}

std::string ReplayUsage() {
  std::string run = "usage: " + std::string(kProgram);
  std::string alone;
  for (const ReplayOption& option : kOptions) {
    if (!option.alone) run += " [" + std::string(option.name) + "]";
    if (option.alone)
      alone += (alone.empty() ? "" : " | ") + std::string(option.shortName) + (option.shortName.empty() ? "" : " | ") +
               std::string(option.name);
  }
  // Seven spaces, the length of "usage: ", line up the two forms.
  return run + " SCRIPT\n       " + std::string(kProgram) + " " + alone + "\n";
}

std::string ReplayHelp() {
  std::size_t width = 0;
  for (const ReplayOption& option : kOptions) width = std::max(width, Spelled(option).size());
  std::string help = ReplayUsage() +
                     "Runs the Tarvik Editor, headless, against a replay script (- reads it from\n"
                     "standard input), in the current folder: files are saved and loaded there.\n"
                     "A script is at most 256 MiB.\n";
  for (const ReplayOption& option : kOptions) {
    std::string words = Spelled(option);
    // Only pads, since width is the longest spelling: "-h, --help" makes it 10, so help text
    // starts after 14 characters.
    words.resize(width, ' ');
    std::string_view text = option.help;
    for (bool first = true; !text.empty(); first = false) {
      const std::size_t end = text.find('\n') + 1;
      help += "  " + (first ? words : std::string(width, ' ')) + "  " + std::string(text.substr(0, end));
      text.remove_prefix(end);
    }
  }
  return help +
         "The script language, what a plain and a checked run may do, and the exit\n"
         "codes: tarvik-replay(1).\n";
}

}  // namespace host::replay
