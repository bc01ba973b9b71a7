// tarvik-replay's manual page and completions against the program's own
// tables: every option and every line of the script language is there, and
// nothing the program does not take; and the page's places and examples are
// those of the program.
#include <gtest/gtest.h>

#include <regex>

#include "platform/replay/documented_replays.h"
#include "replay/command_line.h"
#include "replay/script.h"
#include "support/documented_words.h"

using testing_docs::SameWords;
using testing_docs::SourceText;

namespace {

const std::string kPage = "docs/man/tarvik-replay.1.scd";

std::set<std::string> AcceptedOptions() {
  std::set<std::string> words;
  for (const host::replay::ReplayOption& option : host::replay::ReplayOptionTable()) {
    words.emplace(option.name);
    if (!option.shortName.empty()) words.emplace(option.shortName);
  }
  return words;
}

// The text after `from` up to the first `to` after it.
std::string Between(const std::string& text, const std::string& from, const std::string& to) {
  std::size_t start = text.find(from);
  if (start == std::string::npos) {
    ADD_FAILURE() << "no " << from;
    return {};
  }
  start += from.size();
  return text.substr(start, text.find(to, start) - start);
}

}  // namespace

TEST(ReplayDocumentation, TheManualAndEachCompletionNameEveryOptionAndNoOther) {
  const std::set<std::string> accepted = AcceptedOptions();
  ASSERT_TRUE(accepted.contains("--check"));
  const std::string page = SourceText(kPage);
  EXPECT_TRUE(SameWords(accepted, testing_docs::TermsOf(testing_docs::ManSection(page, "# OPTIONS")), "OPTIONS"));
  // The words bash offers, zsh's arguments, fish's options.
  const std::string bash = Between(SourceText("data/completions/tarvik.bash"), "_tarvik_replay() {", "\n}\n");
  EXPECT_TRUE(SameWords(accepted, testing_docs::OptionWords(Between(bash, "compgen -W \"", "\" --")), "bash"));
  const std::string zsh = Between(SourceText("data/completions/_tarvik"), "  tarvik-replay)", ";;");
  EXPECT_TRUE(SameWords(accepted, testing_docs::OptionWords(zsh), "zsh"));
  EXPECT_TRUE(SameWords(
      accepted, testing_docs::FishOptions(SourceText("data/completions/tarvik-replay.fish"), "tarvik-replay"), "fish"));
}

TEST(ReplayDocumentation, TheManualNamesEveryLineOfTheLanguageAndNoOther) {
  std::set<std::string> lines(host::replay::Verbs().begin(), host::replay::Verbs().end());
  for (const std::string& note : host::replay::NoteOpenings()) lines.insert(note);
  ASSERT_TRUE(lines.contains("create-file") && lines.contains("# saved"));
  const std::string language = testing_docs::ManSection(SourceText(kPage), "# SCRIPT LANGUAGE");
  EXPECT_TRUE(SameWords(lines, testing_docs::TermsOf(language), "SCRIPT LANGUAGE"));
}

TEST(ReplayDocumentation, TheManualsPlacesAndExamplesAreTheProgramsOwn) {
  const std::string page = SourceText(kPage);
  // "*save-image* (430, 244)"
  EXPECT_EQ(testing_replay::CheckDocumentedPlaces(page, std::regex(R"(\*([a-z-]+)\*\s+\((\d+), (\d+)\))")), 8);
  // Each example that is a script runs to its end.
  int scripts = 0;
  const std::string fence = "```\n";
  for (std::size_t at = page.find(fence); at != std::string::npos; at = page.find(fence, at)) {
    at += fence.size();
    const std::size_t end = page.find(fence, at);
    const std::string block = page.substr(at, end - at);
    at = end + fence.size();
    if (block.starts_with("cd ")) continue;  // a shell's line
    testing_replay::ExpectExampleRuns(block);
    ++scripts;
  }
  EXPECT_EQ(scripts, 2);
}
