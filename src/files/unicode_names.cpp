/*
 * Converts names between bytes of the PC character set and UTF-8, with screen::kPcCodePage as the
 * mapping both ways. Going out, each byte indexes the table and its character is encoded; coming
 * back, each UTF-8 sequence is decoded, checked and searched for in that table. The first sequence
 * that is malformed or has no code ends the conversion, so no partial name is returned.
 */
#include "files/unicode_names.h"

#include <cstddef>

#include "screen/text/pc_code_page.h"

namespace files {
namespace {

// The lead byte carries the length and the top bits, each later byte six more bits: 0xE9 becomes
// C3 A9.
void AppendUtf8(std::string& text, char32_t c) {
  if (c < 0x80) {
    text.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    text.push_back(static_cast<char>(0xC0 | (c >> 6)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    text.push_back(static_cast<char>(0xE0 | (c >> 12)));
    text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    text.push_back(static_cast<char>(0xF0 | (c >> 18)));
    text.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// The character that starts at `at`, moving `at` past it; none for bytes
// that are no shortest-form UTF-8 of a character.
std::optional<char32_t> NextCharacter(std::string_view text, std::size_t& at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  const std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xE  ? 3
                             : (lead >> 3) == 0x1E ? 4
                                                   : 0;
  if (length == 0 || at + length > text.size()) return std::nullopt;
  // Drops the length marker from the lead: for three bytes the mask is 0x0F, so E2 gives 2.
  char32_t value = length == 1 ? lead : lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return std::nullopt;
    value = (value << 6) | (byte(at + i) & 0x3F);
  }
  // Indexed by length: C0 80 decodes to 0, below the 0x80 that two bytes need, and is refused.
  constexpr char32_t kShortest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kShortest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return std::nullopt;
  at += length;
  return value;
}

// The search starts at 1, so code 0 is never given; a character listed twice gets its lowest code.
std::optional<char> PcCodeOf(char32_t c) {
  for (std::size_t code = 1; code < screen::kPcCodePage.size(); ++code)
    if (screen::kPcCodePage[code] == c) return static_cast<char>(code);
  return std::nullopt;
}

}  // namespace

std::string UnicodeNameOf(std::string_view pcName) {
  std::string text;
  for (char byte : pcName) AppendUtf8(text, screen::kPcCodePage[static_cast<unsigned char>(byte)]);
  return text;
}

std::optional<std::string> PcNameOf(std::string_view unicodeName, std::string* lacking) {
  std::string name;
  for (std::size_t at = 0; at < unicodeName.size();) {
    const std::size_t start = at;
    std::optional<char32_t> c = NextCharacter(unicodeName, at);
    std::optional<char> code = c ? PcCodeOf(*c) : std::nullopt;
    if (!code) {
      // A decoded character has moved `at` past itself, so start to `at` spans exactly its bytes.
      if (lacking) *lacking = c ? std::string(unicodeName.substr(start, at - start)) : std::string();
      return std::nullopt;
    }
    name.push_back(*code);
  }
  return name;
}

}  // namespace files
