// The converter's commands, one entry each: its options, what it reads and
// writes, whether it takes a batch. The command line is parsed, run and
// described from here, and the manual and the completions are held to it.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"

namespace convert {

// How a command's files are taken.
enum class Shape {
  OneToOne,   // IN OUT, or IN... --out-dir DIR when it takes a batch
  Describe,   // FILE, described on the standard output
  ManyToOne,  // IN... OUT
};

struct OptionEntry {
  std::string_view name;   // "--palette"
  std::string_view value;  // the value's word in the usage ("P"); empty for a flag
  void (*apply)(Options& options, const std::string& value);
};

using Conversion = void (*)(const std::string& in, const std::string& out, const Options& options);
using Gathering = void (*)(const std::vector<std::string>& inputs, const std::string& out, const Options& options);

struct CommandEntry {
  std::string_view name{};
  std::string_view input{};   // the usage's word for an input: "IMAGE", "IN.png"
  std::string_view output{};  // and for the output: "OUT.png"; empty for none
  Shape shape = Shape::OneToOne;
  bool batch = false;  // takes IN... --out-dir DIR
  std::vector<std::string_view> options{};
  std::vector<std::string_view> extensions{};  // of its output, lower case with the dot; empty for none
  bool editorFile = false;            // writes the editor's files: any name; a batch's are upper-case 8.3 names
  std::string_view batchExtension{};  // what --out-dir names get; empty: --format's
  Conversion convert = nullptr;       // OneToOne and Describe (which has no output)
  Gathering gather = nullptr;         // ManyToOne
};

std::span<const CommandEntry> Commands();
std::span<const OptionEntry> CommandOptions();

// The option of the command by that name; nullptr for one it does not take.
const OptionEntry* FindOption(const CommandEntry& command, std::string_view name);

// The command's work on the files (one input but for a gathering; no output
// for a description). A file it cannot make is a Failure.
void RunCommand(const CommandEntry& command, const std::vector<std::string>& inputs, const std::string& out,
                const Options& options);

}  // namespace convert
