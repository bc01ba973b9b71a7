// Runs the tarvik-replay program on a script in a fresh directory, as a user
// would, and reads back what it wrote.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "screen/display/display.h"

namespace testing_replay {

struct ReplayResult {
  int exitCode = -1;
  std::string out;        // standard output
  std::string err;        // standard error
  std::string directory;  // where the editor ran
};

// The tarvik-replay program the tests run.
std::string ReplayProgram();

// A fresh empty directory under the system's temporary directory, removed
// with everything in it once the program's tests are done.
std::string MakeScratchDirectory();

// Runs the script in the directory (a fresh one when empty).
ReplayResult RunScript(const std::string& script, bool console = false, std::string directory = "");

// Runs tarvik-replay with the arguments (each passed as it stands) in the
// directory (a fresh one when empty), the script written there as
// script.txt and `input` given as standard input. `shell` comes before the
// program on its shell line: variables, or a limit ("ulimit -f 1; ").
ReplayResult RunReplayProgram(const std::vector<std::string>& arguments, const std::string& script,
                              std::string directory = "", const std::string& input = "", const std::string& shell = "");

struct Dump {
  std::array<screen::Attribute, screen::kPixelCount> picture{};
  std::array<screen::ColourValue, 16> palette{};
  screen::ColourValue border = 0;
};

// Reads a file written by the script's `dump` command; fails the test when it
// is not 224017 bytes.
Dump ReadDump(const std::string& path);

std::string ReadFileBytes(const std::string& path);

// Whether the text holds the part (a program's output holds a message).
inline bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }
void WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace testing_replay
