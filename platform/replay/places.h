// Names for the screen's places, usable in a script wherever X Y is:
// `strip K`, `cell I J`, `decrease`, `increase`, `new`, `exit`,
// `save-image`, `load-image`, `save-palette`, `load-palette`.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace host::replay {

struct Point {
  int x = 0, y = 0;
};

// The point the words name, from their start; `used` is how many words it
// took. False with the reason when the words name no place.
bool PlaceFromWords(std::span<const std::string_view> words, Point& point, std::size_t& used, std::string& why);

// Every place word, for the suggestions.
std::span<const std::string_view> PlaceWords();

}  // namespace host::replay
