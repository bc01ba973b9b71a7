/*
 * Converts text to an int within given bounds, or to nullopt.
 */
#include "runtime/whole_numbers.h"

#include <charconv>
#include <system_error>

namespace runtime {

std::optional<int> ReadWholeNumber(std::string_view text, int least, int most) {
  // Without the sign test, "-0" would parse as 0 and pass a least of 0.
  if (text.empty() || (text.front() == '-' && least >= 0)) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size() || value < least || value > most) return std::nullopt;
  return value;
}

}  // namespace runtime
