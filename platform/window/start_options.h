// The window program's command line, and what it means for the run: which
// folder is drive C: and which files are opened at start. One table of the
// options is what the parser reads and the help text lists.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "editor/editor.h"
#include "kept_work/recovery.h"
#include "scaling/scale_mode.h"

namespace host::window {

struct StartOptions {
  bool help = false;
  bool version = false;
  bool recover = false;
  bool list = false;     // --recover --list
  bool discard = false;  // --recover --discard
  int pairNumber = 0;    // --recover N, --recover --discard N: pair N of the list; 0 for none named
  bool noUndo = false;   // --no-undo: Ctrl-Z and Ctrl-Y go to the type-ahead as other keys
  std::string drive;     // --drive DIR, as given
  std::string palette;   // --palette FILE, as given
  std::string image;     // FILE, as given
  scaling::ScaleMode scaleMode = scaling::kDefaultScaleMode;  // --scale-mode NAME
  std::string recordScript;                                   // --record FILE, as given
  std::string recordFiles;                                    // --record-files DIR, as given
};

enum class OptionValue : std::uint8_t {
  None,        // --no-undo
  Required,    // --drive DIR or --drive=DIR
  PairNumber,  // --recover [N]: taken when the next word is a number
};

struct StartOption {
  std::string_view name;   // "--drive"
  std::string_view alias;  // "-h", or empty
  OptionValue value;
  std::string_view valueName;  // "DIR", as the help shows it
  std::string_view help;       // its lines in the help, a second one after a newline
  // Takes the option, with its value, into the options; why the value is
  // refused, or empty.
  std::string (*take)(StartOptions& options, std::string_view value);
};

// Every option the window program takes, in the order the help lists them.
std::span<const StartOption> StartOptionTable();

// The usage (the forms of the command line), and the help: the usage, what
// the program does, each option of the table, and where to read more.
std::string UsageText();
std::string HelpText();

struct ParsedStart {
  StartOptions options;
  std::string fault;  // what is wrong with the command line; empty when nothing
};

// Reads the words after the program's name: the options of the table (a
// value after the name or after "=": --drive DIR, --drive=DIR), at most one
// FILE, and "--" before a FILE that begins with "-"; --list or --discard [N]
// only with --recover, --record-files only with --record.
ParsedStart ParseStartOptions(std::span<const char* const> words);

struct StartPlan {
  std::string driveFolder;                // the folder to make the current one
  editor::StartFiles files;               // what the editor opens, as it names them
  std::optional<RecoveryPair> recovered;  // the pair --recover brings back
  std::string fault;                      // why the run cannot start; empty when it can
};

// Drive C: is --drive, else the folder of FILE, else that of the palette,
// else the current folder. A FILE or palette is then named by its place on
// the drive (sub\face.tvk), a long name by its alias (SPACES~1.TVK for
// spaceship.tvk), and must lie inside it. --recover opens the newest pair of
// the recovery folder, or pair N of its list, by its host paths.
StartPlan PlanStart(const StartOptions& options, const std::string& recoveryFolder);

}  // namespace host::window
