// Runs a command line: one conversion, or with --out-dir one per input, a
// failure of one reported and the rest still done.
#pragma once

#include "arguments.h"

namespace convert {

// The exit code: 0 when everything was done, 1 when any file failed. A
// UsageFault leaves before any file is touched.
int RunCommandLine(const CommandLine& line);

// What --out-dir calls the output of an input for the command: the input's
// name with the new extension; for from-png and import-palette an
// upper-case 8.3 name the editor can load. Empty when no such name can be
// made.
std::string BatchOutputName(const std::string& command, const std::string& input, const Options& options);

}  // namespace convert
