// tarvik-replay's command line: one table of its options, from which the
// parse, the usage and the help are made.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace host::replay {

enum class ReplayOptionKind : std::uint8_t { Console, Check, Help, Version };

struct ReplayOption {
  std::string_view name;       // "--console"
  std::string_view shortName;  // "-h", or empty
  ReplayOptionKind kind;
  bool alone;             // the whole command line (the help, the version)
  std::string_view help;  // what it does, for --help: lines, each ended by '\n'
};

std::span<const ReplayOption> ReplayOptionTable();

struct ReplayCommandLine {
  bool console = false;
  bool check = false;
  bool help = false;
  bool version = false;
  const char* script = nullptr;  // SCRIPT, "-" for standard input
  std::string fault;             // what is wrong with the command line; empty when nothing
};

// Reads the words after the program's name: the options of the table, each
// once, and one SCRIPT; an option that stands alone only alone.
ReplayCommandLine ReadReplayCommandLine(std::span<const char* const> words);

// "usage: ..." lines, as a refused command line ends.
std::string ReplayUsage();

// The usage, what the program does, each option, and where the rest is told.
std::string ReplayHelp();

}  // namespace host::replay
