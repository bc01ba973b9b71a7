// Words of a script matched the way a person writes them: without regard to
// case, and with the nearest known words offered for one that is unknown.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace host::replay {

bool SameIgnoringCase(std::string_view a, std::string_view b);
bool StartsIgnoringCase(std::string_view text, std::string_view prefix);

// Up to `count` of the known words nearest to `word` by edit distance
// (without regard to case), nearest first, in their given order on a tie;
// none for a word too long to be a slip on one of them.
std::vector<std::string> NearestWords(std::string_view word, std::span<const std::string> known, std::size_t count);

// " (did you mean A, B or C?)", or nothing for no words.
std::string DidYouMean(const std::vector<std::string>& words);

}  // namespace host::replay
