// The scripted host: runs the editor against a replay script.
#pragma once

#include "script.h"

namespace host::replay {

struct ReplayOptions {
  bool console = false;  // standard input and output count as the console
};

// Runs the whole editor; returns the program's exit code, or throws
// ScriptFault when the script stops the replay.
int RunReplay(const Script& script, const ReplayOptions& options);

// The display state as the `dump` command writes it: 224000 pixel
// attributes, the 16 palette colour values, the border colour value.
void WriteDump(const std::string& path);
void WriteScreenshot(const std::string& path);

}  // namespace host::replay
