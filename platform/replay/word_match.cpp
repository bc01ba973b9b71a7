/*
 * Compares words without regard to ASCII case and suggests known words for a mistyped one.
 * NearestWords ranks the known words by Distance, and DidYouMean turns its result into the tail of
 * a message.
 */
#include "word_match.h"

#include <algorithm>

namespace host::replay {
namespace {

// A longer word is no slip of the finger on a known one.
constexpr std::size_t kLongestGuessed = 32;

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Counts the fewest insertions, removals and changes of one character that turn a into b; "pres"
// to "press" is 1. One row of the table is enough, as each row depends only on the one before.
std::size_t Distance(std::string_view a, std::string_view b) {
  std::vector<std::size_t> row(b.size() + 1);
  for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    std::size_t diagonal = row[0];
    row[0] = i;
    for (std::size_t j = 1; j <= b.size(); ++j) {
      // Saved before row[j] is overwritten, since the next column needs it as its diagonal.
      std::size_t above = row[j];
      std::size_t change = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + change});
      diagonal = above;
    }
  }
  return row[b.size()];
}

}  // namespace

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

bool StartsIgnoringCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() && SameIgnoringCase(text.substr(0, prefix.size()), prefix);
}

std::vector<std::string> NearestWords(std::string_view word, std::span<const std::string> known, std::size_t count) {
  if (word.size() > kLongestGuessed) return {};
  std::vector<std::pair<std::size_t, std::size_t>> ranked;  // distance, index
  for (std::size_t i = 0; i < known.size(); ++i) ranked.emplace_back(Distance(word, known[i]), i);
  // Stable, so words at equal distance keep their order in known.
  std::stable_sort(ranked.begin(), ranked.end(), [](auto a, auto b) { return a.first < b.first; });
  std::vector<std::string> nearest;
  for (std::size_t i = 0; i < ranked.size() && i < count; ++i) nearest.push_back(known[ranked[i].second]);
  return nearest;
}

std::string DidYouMean(const std::vector<std::string>& words) {
  if (words.empty()) return {};
  std::string text = " (did you mean ";
  for (std::size_t i = 0; i < words.size(); ++i) {
    // Three words read "a, b or c", two read "a or b".
    if (i > 0) text += i + 1 == words.size() ? " or " : ", ";
    text += words[i];
  }
  return text + "?)";
}

}  // namespace host::replay
