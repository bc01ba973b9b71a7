// The replay script: one command a line, read in order as the editor asks
// for mouse samples and keys. A script is checked whole before anything runs
// and then read again line by line as it runs, so a replay keeps no more of
// it than its text.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor.h"
#include "host/host.h"

namespace host::replay {

enum class CommandKind : std::uint8_t {
  Move,
  Down,
  Up,
  RightDown,
  RightUp,
  Pass,
  Key,
  Type,
  Dump,
  Screenshot,
  ExpectFile,
  ExpectScreen,
  Undo,
  Redo,        // between passes, as Ctrl-Z and Ctrl-Y in the main loop
  CreateFile,  // a file put in the folder at that point of the run, from the bytes the line holds
  DeleteFile,  // a file taken from the folder at that point of the run
  // The recorder's notes, which only --check acts on.
  StartNote,   // a file in the folder at the start
  SavedNote,   // a file the run saved
  ScreenNote,  // the screen as the run ended
};

constexpr bool IsNote(CommandKind kind) {
  return kind == CommandKind::StartNote || kind == CommandKind::SavedNote || kind == CommandKind::ScreenNote;
}

struct Command {
  CommandKind kind = CommandKind::Pass;
  int x = 0, y = 0;   // Move
  int passes = 1;     // Pass
  Key key{};          // Key
  std::string text;   // Type: the bytes; Dump, Screenshot, ExpectFile, SavedNote, CreateFile, DeleteFile: the file name
  std::string bytes;  // CreateFile: what the file holds
  std::string sum;    // ExpectFile, ExpectScreen and the notes: the SHA-256 sum, hexadecimal
  std::string alias;  // StartNote: the alias drive C: showed the file under; empty for none
};

// Ends a recorder's file note when drive C: shows the file under an alias.
inline constexpr std::string_view kAliasNote = ", drive C: shows it as ";

// The commands one line stands for (`click` is five).
struct LineCommands {
  std::array<Command, 5> commands;
  int count = 0;
};

// What the check of a whole script gives its run: the settings that stand
// before the first command, and where the lines that name paths are.
struct ScriptSettings {
  bool noMouse = false;  // `nomouse`: start as if no mouse were installed
  bool console = false;  // `console`: standard input and output count as the console
  // `open-image NAME`, `open-palette NAME`: opened as the window's FILE and
  // --palette open them; `open-recovered-image PATH`, `open-recovered-palette
  // PATH`: host paths, opened as --recover opens its pair.
  editor::StartFiles start;
  // Where the file lines, the notes and the `open-` lines begin in the text,
  // which the run looks at again to keep to its folder.
  std::vector<std::size_t> pathLines;
};

// A script that cannot be run, or that stops the replay: the message names
// the script line. Exit codes: 1 an expectation not met, 2 a refused script,
// 3 a stop, 4 an output file that cannot be written.
struct ScriptFault : std::runtime_error {
  int exitCode;
  ScriptFault(int code, const std::string& message) : std::runtime_error(message), exitCode(code) {}
};

constexpr int kExpectationFailed = 1;
constexpr int kRefused = 2;
constexpr int kStopped = 3;
constexpr int kCannotWrite = 4;

// Reads one line (no line end) as the commands it stands for; a blank or
// comment line stands for none, a recorder's note for its note command.
// Refuses a bad line with ScriptFault (exit code 2). A line of settings
// (`nomouse`, `console`, the `open-` lines) goes to `settings`, and is
// refused after a command.
void ParseLine(std::string_view line, int lineNumber, bool afterCommand, ScriptSettings& settings, LineCommands& out);

// `create-file` and `delete-file` lines, like the notes, may stand among the
// settings: a script carries the files of the start in front of the `open-`
// lines, and the page may take one away before the run's first pass.
constexpr bool MayComeFirst(CommandKind kind) {
  return IsNote(kind) || kind == CommandKind::CreateFile || kind == CommandKind::DeleteFile;
}

// The file lines (`dump`, `screenshot`, `expect-file`, `create-file`,
// `delete-file`) and the notes of files name paths in the folder.
constexpr bool NamesPath(CommandKind kind) {
  switch (kind) {
    case CommandKind::Dump:
    case CommandKind::Screenshot:
    case CommandKind::ExpectFile:
    case CommandKind::CreateFile:
    case CommandKind::DeleteFile:
    case CommandKind::StartNote:
    case CommandKind::SavedNote: return true;
    default: return false;
  }
}

// Every command word of the language, in the order of the table the parser
// reads lines by.
const std::vector<std::string>& Verbs();
// What each of the recorder's notes begins with: "# file", "# saved" and
// "# screen at the end: sha256".
std::vector<std::string> NoteOpenings();

// The whole script checked, line by line, before anything runs: its settings.
ScriptSettings CheckScript(std::string_view text);

// Reads a checked script again as it runs, one line at a time.
struct ScriptReader {
  std::string_view text;
  std::size_t offset = 0;
  int lineNumber = 0;
};

// The next line's commands and its number; false at the end of the script.
bool ReadLine(ScriptReader& reader, LineCommands& out);

// The key of a `key` line's name ("Enter", "ctrl-a", "Char 130", ...), matched
// without regard to case; false when the name is not a key.
bool KeyFromName(std::string_view name, Key& key);
// The name a recorded script gives the key.
std::string KeyName(const Key& key);
// Up to three known key names nearest to a name that is none.
std::vector<std::string> NearestKeyNames(std::string_view name);

}  // namespace host::replay
