#include "psf_font.h"

#include <cstddef>

namespace tools {
namespace {

// Version 1: a 4-byte header, glyphs 8 pixels wide, 256 or 512 of them, and
// an optional table of 16-bit little-endian characters per glyph.
constexpr std::uint8_t kPsf1Magic[2] = {0x36, 0x04};
constexpr std::size_t kPsf1HeaderSize = 4;
constexpr std::uint8_t kPsf1Mode512 = 0x01;
constexpr std::uint8_t kPsf1ModeHasTable = 0x02;
constexpr std::uint8_t kPsf1ModeSequences = 0x04;
constexpr std::uint16_t kPsf1SequenceStart = 0xFFFE;
constexpr std::uint16_t kPsf1GlyphEnd = 0xFFFF;

// Version 2: a header of 32-bit little-endian fields, any width, and an
// optional table of UTF-8 characters per glyph.
constexpr std::uint8_t kPsf2Magic[4] = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::size_t kPsf2MinimumHeaderSize = 32;
constexpr std::uint32_t kPsf2FlagHasTable = 0x01;
constexpr std::uint8_t kPsf2SequenceStart = 0xFE;
constexpr std::uint8_t kPsf2GlyphEnd = 0xFF;

std::uint32_t Read32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

// The first character a glyph is given wins: later glyphs do not take it over.
void AddCharacter(PsfFont& font, char32_t character, std::size_t glyph) {
  font.glyphOfCharacter.emplace(character, glyph);
}

bool ReadGlyphs(const std::vector<std::uint8_t>& bytes, std::size_t at, std::size_t count,
                PsfFont& font, std::string& error) {
  const std::size_t glyphSize = static_cast<std::size_t>(font.height) * font.bytesPerRow;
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

bool ParsePsf1(const std::vector<std::uint8_t>& bytes, PsfFont& font, std::string& error) {
  const std::uint8_t mode = bytes[2];
  font.width = 8;
  font.height = bytes[3];
  font.bytesPerRow = 1;
  const std::size_t count = (mode & kPsf1Mode512) ? 512 : 256;
  if (!ReadGlyphs(bytes, kPsf1HeaderSize, count, font, error)) return false;
  if (!(mode & (kPsf1ModeHasTable | kPsf1ModeSequences))) return true;

  std::size_t at = kPsf1HeaderSize + count * static_cast<std::size_t>(font.height);
  for (std::size_t g = 0; g < count; ++g) {
    bool inSequence = false;
    for (;;) {
      if (at + 2 > bytes.size()) {
        error = "the character table ends early";
        return false;
      }
      const std::uint16_t value = static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
      at += 2;
      if (value == kPsf1GlyphEnd) break;
      if (value == kPsf1SequenceStart) {
        inSequence = true;  // combining sequences do not name a single character
      } else if (!inSequence) {
        AddCharacter(font, value, g);
      }
    }
  }
  return true;
}

// Decodes one UTF-8 character at `at`; false on a malformed one.
bool DecodeUtf8(const std::vector<std::uint8_t>& bytes, std::size_t& at, char32_t& character) {
  const std::uint8_t lead = bytes[at];
  int extra = 0;
  if (lead < 0x80) {
    character = lead;
  } else if ((lead & 0xE0) == 0xC0) {
    character = lead & 0x1F;
    extra = 1;
  } else if ((lead & 0xF0) == 0xE0) {
    character = lead & 0x0F;
    extra = 2;
  } else if ((lead & 0xF8) == 0xF0) {
    character = lead & 0x07;
    extra = 3;
  } else {
    return false;
  }
  if (bytes.size() - at <= static_cast<std::size_t>(extra)) return false;
  for (int k = 1; k <= extra; ++k) {
    const std::uint8_t next = bytes[at + static_cast<std::size_t>(k)];
    if ((next & 0xC0) != 0x80) return false;
    character = character << 6 | (next & 0x3F);
  }
  at += static_cast<std::size_t>(extra) + 1;
  return true;
}

bool ParsePsf2(const std::vector<std::uint8_t>& bytes, PsfFont& font, std::string& error) {
  if (bytes.size() < kPsf2MinimumHeaderSize) {
    error = "the font header is cut short";
    return false;
  }
  const std::uint32_t headerSize = Read32(bytes, 8);
  const std::uint32_t flags = Read32(bytes, 12);
  const std::uint32_t count = Read32(bytes, 16);
  const std::uint32_t glyphSize = Read32(bytes, 20);
  const std::uint32_t height = Read32(bytes, 24);
  const std::uint32_t width = Read32(bytes, 28);
  if (width == 0 || width > 64 || height == 0 || height > 64 || count > 65536 ||
      glyphSize != height * ((width + 7) / 8)) {
    error = "the font header gives impossible sizes";
    return false;
  }
  font.width = static_cast<int>(width);
  font.height = static_cast<int>(height);
  font.bytesPerRow = static_cast<int>((width + 7) / 8);
  if (!ReadGlyphs(bytes, headerSize, count, font, error)) return false;
  if (!(flags & kPsf2FlagHasTable)) return true;

  std::size_t at = headerSize + static_cast<std::size_t>(count) * glyphSize;
  for (std::size_t g = 0; g < count; ++g) {
    bool inSequence = false;
    for (;;) {
      if (at >= bytes.size()) {
        error = "the character table ends early";
        return false;
      }
      const std::uint8_t lead = bytes[at];
      if (lead == kPsf2GlyphEnd) {
        ++at;
        break;
      }
      if (lead == kPsf2SequenceStart) {
        ++at;
        inSequence = true;
        continue;
      }
      char32_t character = 0;
      if (!DecodeUtf8(bytes, at, character)) {
        error = "the character table holds malformed UTF-8";
        return false;
      }
      if (!inSequence) AddCharacter(font, character, g);
    }
  }
  return true;
}

}  // namespace

bool ParsePsfFont(const std::vector<std::uint8_t>& bytes, PsfFont& font, std::string& error) {
  font = PsfFont{};
  if (bytes.size() >= 4 && bytes[0] == kPsf2Magic[0] && bytes[1] == kPsf2Magic[1] &&
      bytes[2] == kPsf2Magic[2] && bytes[3] == kPsf2Magic[3]) {
    return ParsePsf2(bytes, font, error);
  }
  if (bytes.size() >= kPsf1HeaderSize && bytes[0] == kPsf1Magic[0] && bytes[1] == kPsf1Magic[1]) {
    return ParsePsf1(bytes, font, error);
  }
  error = "not a PSF font";
  return false;
}

}  // namespace tools
