// The display's 8 by 14 character set: 256 glyphs, one byte a pixel row, the
// most significant bit the leftmost pixel.
#pragma once

#include <array>
#include <cstdint>

namespace screen {

using Glyph = std::array<std::uint8_t, 14>;
using CharacterSet = std::array<Glyph, 256>;

extern const CharacterSet kCharacterSet;

}  // namespace screen
