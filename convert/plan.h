// Runs a command line as its command's entry says: one conversion, a
// description, a gathering of many inputs into one output, or with --out-dir
// one conversion per input. The files are planned first, so that a command
// line the converter cannot use leaves before any file is touched.
#pragma once

#include "arguments.h"

namespace convert {

// The exit code: 0 when everything was done, 1 when any file failed.
int RunCommandLine(const CommandLine& line);

}  // namespace convert
