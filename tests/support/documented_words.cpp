/*
 * Pulls the words a program accepts out of documentation text and compares them as sets.
 * ManSection cuts one section from a page, which TermsOf scans for bold terms; OptionWords and
 * FishOptions find option spellings by regular expression. A missing file or section adds a test
 * failure and returns an empty string, so the caller runs on.
 */
#include "support/documented_words.h"

#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>

namespace testing_docs {
namespace {

std::string Joined(const std::set<std::string>& words) {
  std::string text;
  for (const std::string& word : words) text += (text.empty() ? "" : " ") + word;
  return text;
}

}  // namespace

std::string SourceText(std::string_view path) {
  const std::string full = std::string(TARVIK_SOURCE_DIR) + "/" + std::string(path);
  std::ifstream file(full, std::ios::binary);
  if (!file) ADD_FAILURE() << "cannot read " << full;
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string ManSection(std::string_view page, std::string_view heading) {
  std::istringstream lines{std::string(page)};
  std::string line, section;
  bool inside = false;
  while (std::getline(lines, line)) {
    if (line.starts_with("# ")) {
      // The flag stays true after this break, so a section ended by another heading and one ended
      // by the end of the page both count as found.
      if (inside) break;
      inside = line == heading;
      continue;
    }
    if (inside) section += line + "\n";
  }
  if (!inside) ADD_FAILURE() << "no section " << heading;
  return section;
}

std::set<std::string> TermsOf(std::string_view section) {
  std::set<std::string> terms;
  std::istringstream lines{std::string(section)};
  std::string line;
  // Starts true so that a term on the section's first line counts without a blank line above it.
  bool afterBlank = true;
  static const std::regex kBold(R"(\*([^*]+)\*)");
  while (std::getline(lines, line)) {
    if (afterBlank && line.starts_with("*"))
      for (std::sregex_iterator at(line.begin(), line.end(), kBold), end; at != end; ++at) terms.insert((*at)[1]);
    afterBlank = line.empty();
  }
  return terms;
}

std::set<std::string> OptionWords(std::string_view text) {
  std::set<std::string> words;
  // Group 1 takes the character before the dash, so "well-known" yields no "-known", while
  // "[--size=N]" yields "--size".
  static const std::regex kOption(R"((^|[^A-Za-z0-9_-])(--?[A-Za-z][A-Za-z0-9-]*))");
  const std::string whole(text);
  for (std::sregex_iterator at(whole.begin(), whole.end(), kOption), end; at != end; ++at) words.insert((*at)[2]);
  return words;
}

std::set<std::string> FishOptions(std::string_view text, std::string_view program) {
  std::set<std::string> words;
  std::istringstream lines{std::string(text)};
  std::string line;
  // The closing space keeps "tarvik" from also matching the lines of "tarvik-replay".
  const std::string prefix = "complete -c " + std::string(program) + " ";
  static const std::regex kLong(R"((^| )-l ([A-Za-z0-9-]+))"), kShort(R"((^| )-s ([A-Za-z0-9]))");
  while (std::getline(lines, line)) {
    if (!line.starts_with(prefix)) continue;
    std::smatch match;
    // Each search takes the first match, so a line gives at most one long and one short name.
    if (std::regex_search(line, match, kLong)) words.insert("--" + match[2].str());
    if (std::regex_search(line, match, kShort)) words.insert("-" + match[2].str());
  }
  return words;
}

::testing::AssertionResult SameWords(const std::set<std::string>& accepted, const std::set<std::string>& documented,
                                     std::string_view where) {
  // With accepted {-h, -q} and documented {-h, -v}, -q lands in the first set and -v in the
  // second.
  std::set<std::string> undocumented, unaccepted;
  for (const std::string& word : accepted)
    if (!documented.contains(word)) undocumented.insert(word);
  for (const std::string& word : documented)
    if (!accepted.contains(word)) unaccepted.insert(word);
  if (undocumented.empty() && unaccepted.empty()) return ::testing::AssertionSuccess();
  auto failure = ::testing::AssertionFailure() << where << ":";
  if (!undocumented.empty()) failure << " accepted but not there: " << Joined(undocumented) << ";";
  if (!unaccepted.empty()) failure << " there but not accepted: " << Joined(unaccepted) << ";";
  return failure;
}

}  // namespace testing_docs
