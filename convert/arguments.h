// The converter's command line: a command word, file names and options
// ("--name value", "--name=value" or a flag) in any order, "--" before names
// that begin with "-".
#pragma once

#include <string>
#include <vector>

#include "command_table.h"

namespace convert {

struct CommandLine {
  const CommandEntry* command = nullptr;
  std::vector<std::string> files;  // in the order given
  Options options;
};

// A line the converter cannot use is a UsageFault.
CommandLine ParseCommandLine(const std::vector<std::string>& words);

}  // namespace convert
