// The converter's manual page and completions against its command table:
// every command and option it takes is there, and nothing it refuses.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "../../convert/command_table.h"
#include "support/documented_words.h"

using testing_docs::OptionWords;
using testing_docs::SameWords;

namespace {

using PerCommand = std::map<std::string, std::set<std::string>>;

// Names from the command table serve as the expected side of the comparisons below; the documents
// supply the other side.
std::set<std::string> TableCommands() {
  std::set<std::string> names;
  for (const convert::CommandEntry& command : convert::Commands()) names.emplace(command.name);
  return names;
}

// A command that takes no options still gets an entry, with an empty set, so options documented
// for it by mistake are compared against nothing rather than skipped.
PerCommand TableOptions() {
  PerCommand options;
  for (const convert::CommandEntry& command : convert::Commands())
    options[std::string(command.name)] = {command.options.begin(), command.options.end()};
  return options;
}

// The text from the line that begins with `start` to the first line that is
// "}" alone.
std::string FunctionText(const std::string& text, const std::string& start) {
  const std::size_t from = text.find(start);
  EXPECT_NE(from, std::string::npos) << start;
  // EXPECT_NE lets the function run on, and substr would throw on a start of npos, so a missing
  // function is returned as empty text.
  if (from == std::string::npos) return {};
  // The closing brace is left out. Without one, find gives npos and the oversized count makes
  // substr run to the end of the text.
  return text.substr(from, text.find("\n}\n", from) - from);
}

// A line feed at the end of the text adds no empty last line, and a last line without one is still
// returned.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Empty parts are dropped, so repeated, leading or trailing separators do no harm: "a||b" split at
// '|' gives a and b.
std::vector<std::string> Split(const std::string& text, char by) {
  std::vector<std::string> parts;
  std::istringstream in(text);
  for (std::string part; std::getline(in, part, by);)
    if (!part.empty()) parts.push_back(part);
  return parts;
}

// The options of each "NAME|NAME) ..." line of a case, each $VARIABLE first
// replaced by its text.
PerCommand CaseOptions(const std::string& function, const std::regex& line,
                       const std::map<std::string, std::string>& variables = {}) {
  PerCommand options;
  static const std::regex kVariable(R"(\$([A-Za-z_]+))");
  for (const std::string& text : Lines(function)) {
    std::smatch match;
    // The pattern must capture the names in group 1 and the option text in group 2. A line it
    // misses adds nothing, and that command then shows up as missing in ExpectSameCommandOptions.
    if (!std::regex_search(text, match, line)) continue;
    std::string words = match[2];
    // The search restarts from the beginning after each replacement, so variables inside a
    // variable's text are replaced too. An unknown name is reported and replaced by nothing, which
    // lets the loop go on to its end.
    for (std::smatch used; std::regex_search(words, used, kVariable);) {
      // The match points into words, so its name, position and length have to be taken before
      // replace changes the string.
      const auto known = variables.find(used[1]);
      EXPECT_NE(known, variables.end()) << "$" << used[1] << " is not defined";
      words.replace(static_cast<std::size_t>(used.position()), static_cast<std::size_t>(used.length()),
                    known == variables.end() ? std::string() : known->second);
    }
    // Names that share a line each get the whole set: a line for "a|b" fills options["a"] and
    // options["b"] alike.
    for (const std::string& name : Split(match[1], '|')) options[name] = OptionWords(words);
  }
  return options;
}

void ExpectSameCommandOptions(const PerCommand& documented, const std::string& where) {
  const PerCommand accepted = TableOptions();
  std::set<std::string> names;
  for (const auto& [name, options] : documented) names.insert(name);
  EXPECT_TRUE(SameWords(TableCommands(), names, where + ": the commands with options"));
  // Commands absent from the document were reported by the comparison of names above. Skipping
  // them here avoids a second report and keeps at() from throwing.
  for (const auto& [name, options] : accepted)
    if (documented.contains(name)) {
      EXPECT_TRUE(SameWords(options, documented.at(name), where + ": " + name));
    }
}

}  // namespace

TEST(DocumentedOptions, TheManualNamesEveryCommandAndOptionTheConverterTakes) {
  const std::string page = testing_docs::SourceText("docs/man/tarvik-convert.1.scd");
  EXPECT_TRUE(SameWords(TableCommands(), testing_docs::TermsOf(testing_docs::ManSection(page, "# COMMANDS")),
                        "COMMANDS of tarvik-convert(1)"));
  // These three are added by hand to the options listed by CommandOptions().
  std::set<std::string> options = {"-h", "--help", "--version"};
  for (const convert::OptionEntry& option : convert::CommandOptions()) options.emplace(option.name);
  EXPECT_TRUE(SameWords(options, testing_docs::TermsOf(testing_docs::ManSection(page, "# OPTIONS")),
                        "OPTIONS of tarvik-convert(1)"));
}

TEST(DocumentedOptions, EachCompletionOffersTheCommandsAndEachCommandsOptions) {
  const std::set<std::string> commands = TableCommands();
  {
    const std::string bash =
        FunctionText(testing_docs::SourceText("data/completions/tarvik.bash"), "_tarvik_convert() {");
    std::smatch first;
    // The first compgen word list is taken as the one with the commands. The pattern holds a
    // parenthesis followed by a quote, which would end a plain raw string, hence the re delimiter.
    ASSERT_TRUE(std::regex_search(bash, first, std::regex(R"re(compgen -W "([^"]*)")re")));
    std::set<std::string> offered;
    // The word list may mix commands with general options, which are told apart by their leading
    // dash.
    for (const std::string& word : Split(first[1], ' '))
      if (!word.starts_with("-")) offered.insert(word);
    EXPECT_TRUE(SameWords(commands, offered, "bash's commands"));
    ExpectSameCommandOptions(CaseOptions(bash, std::regex(R"re(^ +([a-z|-]+)\) options="([^"]*)")re")), "bash");
  }
  {
    const std::string zsh = FunctionText(testing_docs::SourceText("data/completions/_tarvik"), "_tarvik_convert() {");
    std::set<std::string> offered;
    std::map<std::string, std::string> variables;
    // One pass gathers both the described commands, written as 'name:..., and the local variables.
    // The variables must be complete before CaseOptions puts their text into the _arguments lines.
    for (const std::string& line : Lines(zsh)) {
      std::smatch match;
      if (std::regex_search(line, match, std::regex(R"(^ +'([a-z-]+):)"))) offered.insert(match[1]);
      if (std::regex_search(line, match, std::regex(R"(^ +local ([a-z_]+)='([^']*)')"))) variables[match[1]] = match[2];
    }
    EXPECT_TRUE(SameWords(commands, offered, "zsh's commands"));
    ExpectSameCommandOptions(CaseOptions(zsh, std::regex(R"(^ +([a-z|-]+)\) _arguments (.*) ;;)"), variables), "zsh");
  }
  {
    const std::string fish = testing_docs::SourceText("data/completions/tarvik-convert.fish");
    std::smatch listed;
    ASSERT_TRUE(std::regex_search(fish, listed, std::regex(R"(set -l commands ([^\n]*))")));
    const std::vector<std::string> all = Split(listed[1], ' ');
    std::set<std::string> offered;
    PerCommand options;
    for (const std::string& line : Lines(fish)) {
      std::smatch match;
      // A condition that starts with "not" marks the lines that offer a command word; the lines
      // matched below offer options after one.
      if (std::regex_search(line, match,
                            std::regex(R"re(^complete -c tarvik-convert -n "not [^"]*" -f -a ([a-z-]+))re")))
        offered.insert(match[1]);
      if (!std::regex_search(line, match, std::regex(R"re(-n "__fish_seen_subcommand_from ([^"]*)".* -l ([a-z-]+))re")))
        continue;
      // An option conditioned on $commands belongs to each command of the list read above;
      // otherwise the condition names its commands itself. Fish writes long options without dashes
      // after -l, so they are added here to match the table.
      for (const std::string& name : match[1] == "$commands" ? all : Split(match[1], ' '))
        options[name].insert("--" + match[2].str());
    }
    // The list and the offered words are separate texts in the fish file, so each is compared with
    // the table on its own.
    EXPECT_TRUE(SameWords(commands, {all.begin(), all.end()}, "fish's list of commands"));
    EXPECT_TRUE(SameWords(commands, offered, "fish's commands"));
    ExpectSameCommandOptions(options, "fish");
  }
}
