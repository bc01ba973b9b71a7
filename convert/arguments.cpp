#include "arguments.h"

#include <algorithm>

#include "convert_host.h"
#include "formats/messages.h"

namespace convert {
namespace {

// How options given together must agree, checked in this order: two that
// cannot be given together, or one that means something only beside another.
struct Rule {
  std::string_view option, other;
  bool apart;            // a clash when both are given; otherwise `option` needs `other`
  std::string_view why;  // a clash's message
};

const Rule kRules[] = {
    {"--keep-indices", "--match-colours", true, "--keep-indices and --match-colours ask for opposite rules"},
    {"--scale", "--size", true, "--scale and --size are two ways of one choice; give one"},
    {"--first", "--reduce", true, "--first and --reduce are two ways of one choice; give one"},
    {"--exact", "--fit", true, "--exact takes the picture as it is; --fit changes it"},
    {"--exact", "--dither", true, "--exact takes the picture as it is; --dither changes it"},
    {"--crop", "--fit", true, "--crop takes 20 by 20 pixels as they are; give it without --fit"},
    {"--crop", "--scale", true, "--crop takes 20 by 20 pixels as they are; give it without --scale"},
    {"--free-outline", "--palette-from-picture", false, ""},
    {"--palette-out", "--palette-from-picture", false, ""},
    {"--palette-out", "--out-dir", true,
     "--palette-out names one file; with --out-dir each palette is written beside its image"},
    {"--cache", "--out-dir", true, "--cache is for one file; a batch's files are made durable together"},
};

struct Word {
  std::string name, value;
  bool hasValue = false;
};

Word Split(const std::string& word) {
  const std::size_t equals = word.find('=');
  if (equals == std::string::npos) return {word, {}, false};
  return {word.substr(0, equals), word.substr(equals + 1), true};
}

bool IsOption(const std::string& word) { return !word.empty() && word[0] == '-' && word != "-"; }

// The option of the command by that name; nullptr for one it does not take.
const OptionEntry* OptionNamed(const CommandEntry& command, const std::string& name) {
  if (std::find(command.options.begin(), command.options.end(), name) == command.options.end()) return nullptr;
  for (const OptionEntry& option : CommandOptions())
    if (option.name == name) return &option;
  return nullptr;
}

// The option at words[i] applied; i moves past its value. False for an
// option the command does not take.
bool TakeOption(CommandLine& line, const std::vector<std::string>& words, std::size_t& i,
                std::vector<std::string>& given) {
  Word word = Split(words[i]);
  const OptionEntry* option = OptionNamed(*line.command, word.name);
  if (option == nullptr) return false;
  if (std::find(given.begin(), given.end(), word.name) != given.end()) throw UsageFault{word.name + " given twice"};
  given.push_back(word.name);
  if (option->value.empty()) {
    if (word.hasValue) throw UsageFault{word.name + " takes no value"};
  } else {
    if (!word.hasValue) {
      if (i + 1 >= words.size()) throw UsageFault{word.name + " needs a value"};
      word.value = words[++i];
    }
    if (word.value.empty()) throw UsageFault{word.name + " needs a value"};
  }
  option->apply(line.options, word.value);
  return true;
}

// The files and options, in order; the first option the command does not
// take ends the reading and is given back (empty when there is none).
std::string TakeWords(CommandLine& line, const std::vector<std::string>& words, std::vector<std::string>& given) {
  bool optionsEnded = false;
  for (std::size_t i = 1; i < words.size(); ++i) {
    if (optionsEnded || !IsOption(words[i]))
      line.files.push_back(words[i]);
    else if (words[i] == "--")
      optionsEnded = true;
    else if (!TakeOption(line, words, i, given))
      return Split(words[i]).name;
  }
  return {};
}

void RequireOptionsAgree(const std::vector<std::string>& given) {
  const auto has = [&](std::string_view option) {
    return std::find(given.begin(), given.end(), option) != given.end();
  };
  for (const Rule& rule : kRules) {
    if (!has(rule.option) || has(rule.other) != rule.apart) continue;
    throw UsageFault{rule.apart ? std::string(rule.why)
                                : std::string(rule.option) + " is for " + std::string(rule.other)};
  }
}

void RequireFileNames(const CommandLine& line) {
  for (const std::string& file : line.files)
    if (file.empty()) throw UsageFault{std::string(line.command->name) + ": a file name is empty"};
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& words) {
  CommandLine line;
  for (const CommandEntry& command : Commands())
    if (command.name == words.at(0)) line.command = &command;
  std::vector<std::string> given;
  const std::string unknown = line.command != nullptr ? TakeWords(line, words, given) : words[0];
  if (unknown.empty()) {
    RequireOptionsAgree(given);
    RequireFileNames(line);
    return line;
  }
  // Quoted last, once everything else is read.
  if (line.command == nullptr) throw UsageFault{"unknown command " + Quoted(unknown), true};
  throw UsageFault{"unknown option " + Quoted(unknown) + " for " + std::string(line.command->name), true};
}

}  // namespace convert
