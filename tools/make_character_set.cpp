// Build-time tool: reads two 8 by 14 console fonts (gzip-compressed PSF) and
// writes the C++ source of screen::kCharacterSet, the 256 glyphs of the PC
// character set. The main font gives every glyph except those that
// glyph_substitutions.h names.
//
//   make_character_set MAIN.psf.gz SECOND.psf.gz OUTPUT.cpp

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "glyph_substitutions.h"
#include "psf_font.h"
#include "screen/text/pc_code_page.h"

namespace {

constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 14;
constexpr int kCodeCount = 256;

using GlyphRows = std::vector<std::uint8_t>;

bool IsSpace(char32_t character) { return character == 0x0020 || character == 0x00A0; }

bool IsEmpty(const GlyphRows& rows) {
  for (std::uint8_t row : rows)
    if (row != 0) return false;
  return true;
}

bool ReadCompressedFile(const std::string& path, std::vector<std::uint8_t>& bytes) {
  gzFile file = gzopen(path.c_str(), "rb");
  if (file == nullptr) return false;
  std::uint8_t chunk[4096];
  int got = 0;
  while ((got = gzread(file, chunk, sizeof chunk)) > 0) bytes.insert(bytes.end(), chunk, chunk + got);
  const bool ok = got == 0;
  gzclose(file);
  return ok;
}

bool LoadFont(const std::string& path, tools::PsfFont& font) {
  std::vector<std::uint8_t> bytes;
  if (!ReadCompressedFile(path, bytes)) {
    std::cerr << "make_character_set: cannot read " << path << "\n";
    return false;
  }
  std::string error;
  if (!tools::ParsePsfFont(bytes, font, error)) {
    std::cerr << "make_character_set: " << path << ": " << error << "\n";
    return false;
  }
  if (font.width != kGlyphWidth || font.height != kGlyphHeight) {
    std::cerr << "make_character_set: " << path << " is " << font.width << " by " << font.height << ", not 8 by 14\n";
    return false;
  }
  if (font.glyphOfCharacter.empty()) {
    std::cerr << "make_character_set: " << path << " has no character table\n";
    return false;
  }
  return true;
}

std::string CodePoint(char32_t character) {
  char text[16];
  std::snprintf(text, sizeof text, "U+%04X", static_cast<unsigned>(character));
  return text;
}

const tools::GlyphSubstitution* SubstitutionFor(char32_t wanted) {
  for (const auto& substitution : tools::kGlyphSubstitutions) {
    if (substitution.wanted == wanted) return &substitution;
  }
  return nullptr;
}

// The glyph of `character` in `font`; false when the font has none, or only
// an empty one for a character that should show something.
bool GlyphOf(const tools::PsfFont& font, char32_t character, GlyphRows& rows) {
  const auto found = font.glyphOfCharacter.find(character);
  if (found == font.glyphOfCharacter.end()) return false;
  rows = font.glyphs[found->second];
  return IsSpace(character) || !IsEmpty(rows);
}

// The glyph rows of each code; false (with the reasons on stderr) when a
// glyph cannot be found.
bool PickGlyphs(const tools::PsfFont& mainFont, const tools::PsfFont& secondFont, std::vector<GlyphRows>& rows) {
  bool complete = true;
  rows.assign(kCodeCount, GlyphRows(kGlyphHeight, 0));  // code 0 stays blank
  for (int code = 1; code < kCodeCount; ++code) {
    const char32_t character = screen::kPcCodePage[static_cast<std::size_t>(code)];
    GlyphRows& glyph = rows[static_cast<std::size_t>(code)];
    const tools::GlyphSubstitution* substitution = SubstitutionFor(character);
    if (substitution == nullptr) {
      if (GlyphOf(mainFont, character, glyph)) continue;
      std::cerr << "make_character_set: the main font has no usable glyph for code " << code << " ("
                << CodePoint(character) << "); list a substitute in glyph_substitutions.h\n";
      complete = false;
    } else if (substitution->source != tools::GlyphSource::Blank) {
      const bool second = substitution->source == tools::GlyphSource::SecondFont;
      if (GlyphOf(second ? secondFont : mainFont, substitution->drawn, glyph)) continue;
      std::cerr << "make_character_set: the " << (second ? "second" : "main") << " font has no usable glyph for "
                << CodePoint(substitution->drawn) << ", the substitute for code " << code << "\n";
      complete = false;
    }
  }
  return complete;
}

bool WriteSource(const std::string& path, const std::string& mainPath, const std::string& secondPath,
                 const std::vector<GlyphRows>& rows) {
  const std::string temporary = path + ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out << "// Made at build time by make_character_set from\n// " << mainPath << " and\n// " << secondPath
        << "; do not edit.\n"
        << "#include \"screen/display/character_set.h\"\n\nnamespace screen {\n\n"
        << "const CharacterSet kCharacterSet = {{\n";
    for (int code = 0; code < kCodeCount; ++code) {
      out << "    {{";
      for (int row = 0; row < kGlyphHeight; ++row) {
        char byte[8];
        std::snprintf(byte, sizeof byte, "0x%02X", rows[static_cast<std::size_t>(code)][static_cast<std::size_t>(row)]);
        out << byte << (row + 1 < kGlyphHeight ? ", " : "");
      }
      out << "}},  // " << code << "\n";
    }
    out << "}};\n\n}  // namespace screen\n";
    if (!out.flush()) return false;
  }
  std::error_code failure;
  std::filesystem::rename(temporary, path, failure);
  return !failure;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: make_character_set MAIN.psf.gz SECOND.psf.gz OUTPUT.cpp\n";
    return 2;
  }
  const std::string mainPath = argv[1];
  const std::string secondPath = argv[2];
  const std::string outputPath = argv[3];

  tools::PsfFont mainFont;
  tools::PsfFont secondFont;
  if (!LoadFont(mainPath, mainFont) || !LoadFont(secondPath, secondFont)) return 1;
  std::vector<GlyphRows> rows;
  if (!PickGlyphs(mainFont, secondFont, rows)) return 1;
  if (!WriteSource(outputPath, mainPath, secondPath, rows)) {
    std::cerr << "make_character_set: cannot write " << outputPath << "\n";
    return 1;
  }
  return 0;
}
