// Whole numbers typed on a command line or in a script: decimal digits, a
// leading "-" only where the range holds negatives, nothing else around
// them, and a value inside the range. Text too long for any int is simply
// out of range.
#pragma once

#include <optional>
#include <string_view>

namespace runtime {

std::optional<int> ReadWholeNumber(std::string_view text, int least, int most);

}  // namespace runtime
