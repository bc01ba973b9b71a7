// A console font in PSF form (version 1, that of the Debian console fonts):
// its glyph bitmaps and the table that tells which Unicode characters each
// glyph shows.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace tools {

struct PsfFont {
  int width = 0;   // pixels
  int height = 0;  // pixel rows
  int bytesPerRow = 0;
  std::vector<std::vector<std::uint8_t>> glyphs;  // height * bytesPerRow bytes each
  std::map<char32_t, std::size_t> glyphOfCharacter;
};

// Reads a font from its (already decompressed) bytes. On a malformed font
// returns false and says why in `error`.
bool ParsePsfFont(const std::vector<std::uint8_t>& bytes, PsfFont& font, std::string& error);

}  // namespace tools
