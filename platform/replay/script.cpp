#include "script.h"

#include <charconv>
#include <sstream>
#include <string_view>

namespace host::replay {
namespace {

std::vector<std::string> Words(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    std::size_t start = i;
    while (i < line.size() && line[i] != ' ') ++i;
    if (i > start) words.emplace_back(line.substr(start, i - start));
  }
  return words;
}

bool ToInt(const std::string& word, int& value) {
  auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
  return error == std::errc{} && end == word.data() + word.size();
}

Command MakeCommand(CommandKind kind, int lineNumber) {
  Command command;
  command.kind = kind;
  command.lineNumber = lineNumber;
  return command;
}

[[noreturn]] void Refuse(int lineNumber, std::string_view line, std::string_view why) {
  std::ostringstream message;
  message << "script line " << lineNumber << ": " << why << ": " << line;
  throw ScriptFault(2, message.str());
}

void AddPoint(Script& script, int lineNumber, std::string_view line, const std::vector<std::string>& words) {
  int x = 0, y = 0;
  if (words.size() != 3 || !ToInt(words[1], x) || !ToInt(words[2], y))
    Refuse(lineNumber, line, "expected two whole numbers X Y");
  if (x < 0 || x > 639 || y < 0 || y > 349) Refuse(lineNumber, line, "X must be 0..639 and Y 0..349");
  Command move = MakeCommand(CommandKind::Move, lineNumber);
  move.x = x;
  move.y = y;
  script.commands.push_back(move);
}

}  // namespace

Script ParseScript(const std::string& text) {
  Script script;
  std::istringstream in(text);
  std::string raw;
  int lineNumber = 0;
  bool anyCommand = false;
  while (std::getline(in, raw)) {
    ++lineNumber;
    if (!raw.empty() && raw.back() == '\r') raw.pop_back();
    std::string_view line = raw;
    std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos || line[first] == '#') continue;
    std::vector<std::string> words = Words(line.substr(first));
    const std::string& verb = words[0];
    auto simple = [&](CommandKind kind) {
      if (words.size() != 1) Refuse(lineNumber, line, "takes no argument");
      script.commands.push_back(MakeCommand(kind, lineNumber));
    };
    if (verb == "nomouse") {
      if (anyCommand || words.size() != 1) Refuse(lineNumber, line, "nomouse must be the first command");
      script.noMouse = true;
    } else if (verb == "move") {
      AddPoint(script, lineNumber, line, words);
    } else if (verb == "down") {
      simple(CommandKind::Down);
    } else if (verb == "up") {
      simple(CommandKind::Up);
    } else if (verb == "rdown") {
      simple(CommandKind::RightDown);
    } else if (verb == "rup") {
      simple(CommandKind::RightUp);
    } else if (verb == "pass") {
      Command pass = MakeCommand(CommandKind::Pass, lineNumber);
      if (words.size() > 2 || (words.size() == 2 && (!ToInt(words[1], pass.passes) || pass.passes < 0)))
        Refuse(lineNumber, line, "expected pass or pass N with N a whole number");
      script.commands.push_back(pass);
    } else if (verb == "click") {
      AddPoint(script, lineNumber, line, words);
      for (CommandKind kind : {CommandKind::Down, CommandKind::Pass, CommandKind::Up, CommandKind::Pass})
        script.commands.push_back(MakeCommand(kind, lineNumber));
    } else if (verb == "key") {
      Command key = MakeCommand(CommandKind::Key, lineNumber);
      std::string name(line.substr(first + 4));
      while (!name.empty() && name.back() == ' ') name.pop_back();  // blanks a text editor left
      if (line.substr(first, 4) != "key " || !KeyFromName(name, key.key))
        Refuse(lineNumber, line, "not a key name");
      script.commands.push_back(key);
    } else if (verb == "type") {
      Command type = MakeCommand(CommandKind::Type, lineNumber);
      if (line.substr(first).size() > 5) type.text = std::string(line.substr(first + 5));
      script.commands.push_back(type);
    } else if (verb == "dump" || verb == "screenshot") {
      if (words.size() != 2) Refuse(lineNumber, line, "expected one file name");
      Command output = MakeCommand(verb == "dump" ? CommandKind::Dump : CommandKind::Screenshot, lineNumber);
      output.text = words[1];
      script.commands.push_back(output);
    } else {
      Refuse(lineNumber, line, "unknown command");
    }
    anyCommand = true;
  }
  return script;
}

}  // namespace host::replay
