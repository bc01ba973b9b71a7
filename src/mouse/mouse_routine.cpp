/*
 * Cuts each text line at its commas and stores each item as one byte.
 */
#include <charconv>

#include "mouse/mouse.h"

namespace mouse {

std::string BuildMouseRoutine() {
  std::string routine(kMouseRoutineBytes, ' ');
  std::size_t position = 0;
  for (std::string_view line : kMouseRoutineText) {
    while (!line.empty() && position < kMouseRoutineBytes) {
      std::size_t comma = line.find(',');
      std::string_view item = line.substr(0, comma);
      while (!item.empty() && item.front() == ' ') item.remove_prefix(1);
      unsigned value = 0;
      // Blanks had to go first: from_chars skips none and would leave value 0.
      std::from_chars(item.data(), item.data() + item.size(), value, 16);
      routine[position++] = static_cast<char>(value);
      // npos + 1 wraps to 0, which would read the last item again.
      line = comma == std::string_view::npos ? std::string_view{} : line.substr(comma + 1);
    }
  }
  return routine;
}

}  // namespace mouse
