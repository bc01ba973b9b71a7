// The replay script: one command a line, read in order as the editor asks
// for mouse samples and keys.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "host/host.h"

namespace host::replay {

enum class CommandKind : std::uint8_t {
  Move, Down, Up, RightDown, RightUp, Pass, Key, Type, Dump, Screenshot,
};

struct Command {
  CommandKind kind = CommandKind::Pass;
  int lineNumber = 0;     // in the script file, from 1
  int x = 0, y = 0;       // Move
  int passes = 1;         // Pass
  Key key{};              // Key
  std::string text;       // Type: the bytes; Dump, Screenshot: the file name
};

struct Script {
  bool noMouse = false;
  std::vector<Command> commands;
};

// A script that cannot be run, or that stops the replay: the message names
// the script line; the exit code is 2 for a refused script, 3 for a stop.
struct ScriptFault : std::runtime_error {
  int exitCode;
  ScriptFault(int code, const std::string& message) : std::runtime_error(message), exitCode(code) {}
};

// Reads the whole script before anything runs; refuses a bad line with
// ScriptFault (exit code 2).
Script ParseScript(const std::string& text);

// The key of a `key` line's name ("Enter", "Ctrl-A", "Char 130", ...); false
// when the name is not a key.
bool KeyFromName(const std::string& name, Key& key);

}  // namespace host::replay
