// The scripted host: runs the editor against a replay script.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "script.h"

namespace host::replay {

struct ReplayOptions {
  bool console = false;  // standard input and output count as the console
  bool check = false;    // the recorder's notes are checked (--check)
  bool history = true;   // the history watches, for `undo` and `redo` (off: they do nothing)
};

// What a check found: one line for each saved file and for the end screen.
struct CheckFindings {
  std::vector<std::string> same;
  std::vector<std::string> differing;
  std::vector<std::string> warnings;  // a file at the start unlike the recording's
};

// Runs the whole editor on a checked script (CheckScript gave its settings);
// returns the program's exit code, or throws ScriptFault when the script
// stops the replay. The text stays the caller's and must outlive the run.
int RunReplay(std::string_view text, const ScriptSettings& settings, const ReplayOptions& options);

// What the notes of the last run checked showed (options.check).
const CheckFindings& Findings();

// The display state as the `dump` command writes it: 224000 pixel
// attributes, the 16 palette colour values, the border colour value. A file
// that cannot be written throws ScriptFault (exit code 4) naming the line.
// Each is a new file renamed over the name, its folders found below the
// current one through no link.
void WriteDump(const std::string& path, int lineNumber);
void WriteScreenshot(const std::string& path, int lineNumber);
// The file a `create-file` line makes, in the same way.
void WriteCreatedFile(const std::string& path, const std::string& bytes, int lineNumber);
// The file a `delete-file` line takes away; one already gone is left so. A
// folder, or a file that cannot be taken, throws ScriptFault (exit code 4).
void DeleteFile(const std::string& path, int lineNumber);

}  // namespace host::replay
