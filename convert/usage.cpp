/*
 * Builds the help text from the command table, so the commands and options listed follow that
 * table. Each entry becomes a list of words, which is then laid out under a lead of fixed width.
 * The same pass gathers the names of the commands without batch, for the sentence on several
 * inputs below.
 */
#include "usage.h"

#include <algorithm>
#include <vector>

#include "command_table.h"

namespace convert {
namespace {

constexpr std::size_t kLineWidth = 100;
// Both leads are 22 characters long, so the command names line up and Wrapped can measure its
// indent from kLead whichever lead it is given.
constexpr std::string_view kFirstLead = "usage: tarvik-convert ";
constexpr std::string_view kLead = "       tarvik-convert ";
// Said once below the commands rather than on each.
constexpr std::string_view kSaidOnce[] = {"--out-dir", "--quiet"};

// The command's words: its name, its input, each option, its output.
std::vector<std::string> Words(const CommandEntry& command) {
  std::vector<std::string> words = {std::string(command.name), std::string(command.input)};
  for (std::string_view name : command.options) {
    if (std::find(std::begin(kSaidOnce), std::end(kSaidOnce), name) != std::end(kSaidOnce)) continue;
    const OptionEntry* option = FindOption(command, name);
    // An option and its value form one word, such as "[--first N]", so wrapping cannot part them.
    words.push_back("[" + std::string(name) + (option->value.empty() ? "" : " " + std::string(option->value)) + "]");
  }
  if (!command.output.empty()) words.emplace_back(command.output);
  return words;
}

// The words after `lead`, wrapped at kLineWidth, each further line indented
// past the command's name.
std::string Wrapped(std::string_view lead, const std::vector<std::string>& words) {
  const std::string indent(kLead.size() + words[0].size() + 1, ' ');
  std::string text(lead);
  std::size_t width = lead.size();
  for (std::size_t i = 0; i < words.size(); ++i) {
    // The name and the input stay on the first line whatever their length. The 1 is the joining
    // space: a line of exactly 100 characters still fits, and a longer word is never cut.
    if (i > 1 && width + 1 + words[i].size() > kLineWidth) {
      text += "\n" + indent;
      width = indent.size();
    } else if (i > 0) {
      text += " ";
      ++width;
    }
    text += words[i];
    width += words[i].size();
  }
  return text + "\n";
}

}  // namespace

std::string UsageText() {
  std::string text, single;
  for (const CommandEntry& command : Commands()) {
    text += Wrapped(text.empty() ? kFirstLead : kLead, Words(command));
    if (!command.batch) single += (single.empty() ? "" : " and ") + std::string(command.name);
  }
  text += std::string(kLead) + "-h | --help | --version\n";
  text += "Several inputs: every command but " + single + " takes IN... --out-dir DIR.\n";
  text += "A palette in any format the converter reads; of more than 16 colours --first N or --reduce.\n";
  text += "\"-\" is the standard input or output; --quiet shows nothing but errors.\n";
  text += "See tarvik-convert(1), tarvik-files(5).\n";
  return text;
}

}  // namespace convert
