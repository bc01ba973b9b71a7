/*
 * Checks the magic bytes, then fills a PsfFont from one byte vector: first the glyph bitmaps, then
 * the optional table that maps characters to glyph indices. The table's start is computed from the
 * glyph count and height, so the glyphs are read first. A failure returns false with a reason in
 * error and may leave the font partly filled.
 */
#include "psf_font.h"

#include <cstddef>

namespace tools {
namespace {

// A 4-byte header (magic, mode, glyph height), 256 or 512 glyphs 8 pixels
// wide, and an optional table of 16-bit little-endian characters per glyph.
constexpr std::uint8_t kPsfMagic[2] = {0x36, 0x04};
constexpr std::size_t kPsfHeaderSize = 4;
constexpr std::uint8_t kPsfMode512 = 0x01;
constexpr std::uint8_t kPsfModeHasTable = 0x02;
constexpr std::uint8_t kPsfModeSequences = 0x04;
constexpr std::uint16_t kPsfSequenceStart = 0xFFFE;
constexpr std::uint16_t kPsfGlyphEnd = 0xFFFF;

// When two glyphs name one character, the first keeps it.
void AddCharacter(PsfFont& font, char32_t character, std::size_t glyph) {
  font.glyphOfCharacter.emplace(character, glyph);
}

bool ReadGlyphs(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t count, PsfFont& font,
                std::string& error) {
  const std::size_t glyphSize = static_cast<std::size_t>(font.height) * font.bytesPerRow;
  // The order matters: the earlier tests keep the subtraction from wrapping and the division from
  // dividing by zero. Dividing also avoids an overflowing product. A height of 0 fails here.
  if (count == 0 || glyphSize == 0 || at > bytes.size() || (bytes.size() - at) / glyphSize < count) {
    error = "the font is shorter than its glyphs";
    return false;
  }
  for (std::size_t g = 0; g < count; ++g) {
    const auto first = bytes.begin() + static_cast<std::ptrdiff_t>(at + g * glyphSize);
    font.glyphs.emplace_back(first, first + static_cast<std::ptrdiff_t>(glyphSize));
  }
  return true;
}

// Needs at least the 4 header bytes, which the caller has checked.
bool ParsePsf(const std::vector<std::uint8_t>& bytes, PsfFont& font, std::string& error) {
  const std::uint8_t mode = bytes[2];
  font.width = 8;
  font.height = bytes[3];
  font.bytesPerRow = 1;
  const std::size_t count = (mode & kPsfMode512) ? 512 : 256;
  if (!ReadGlyphs(bytes, kPsfHeaderSize, count, font, error)) return false;
  if (!(mode & (kPsfModeHasTable | kPsfModeSequences))) return true;

  // For 256 glyphs of height 16 this is 4 + 4096 = 4100.
  std::size_t at = kPsfHeaderSize + count * static_cast<std::size_t>(font.height);
  for (std::size_t g = 0; g < count; ++g) {
    // Starts afresh for each glyph; once set, the glyph's remaining values are skipped up to its
    // end marker.
    bool inSequence = false;
    for (;;) {
      if (at + 2 > bytes.size()) {
        error = "the character table ends early";
        return false;
      }
      // Low byte first: 0x41 0x00 gives 0x0041.
      const std::uint16_t value = static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
      at += 2;
      if (value == kPsfGlyphEnd) break;
      if (value == kPsfSequenceStart) {
        inSequence = true;  // combining sequences do not name a single character
      } else if (!inSequence) {
        AddCharacter(font, value, g);
      }
    }
  }
  return true;
}

}  // namespace

bool ParsePsfFont(const std::vector<std::uint8_t>& bytes, PsfFont& font, std::string& error) {
  font = PsfFont{};
  if (bytes.size() >= kPsfHeaderSize && bytes[0] == kPsfMagic[0] && bytes[1] == kPsfMagic[1]) {
    return ParsePsf(bytes, font, error);
  }
  error = "not a PSF font of version 1";
  return false;
}

}  // namespace tools
