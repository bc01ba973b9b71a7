// Every place where the character set does not show the main console font's
// own glyph for a character of the PC character set, and what it shows
// instead. The generator refuses a main font that lacks a character not
// listed here, or gives an empty glyph to a character that is no space.
//
// The main font's table also gives some characters a stand-in glyph of its
// own, which is kept: the double-line and mixed box-drawing characters
// (181..190, 198..216 less the single-line ones) show their single-line
// counterparts, and the no-break space (255) the blank.
#pragma once

#include <array>

namespace tools {

enum class GlyphSource : unsigned char {
  MainFont,    // another glyph of the main font
  SecondFont,  // a glyph of the second font, of the same VGA design
  Blank,
};

struct GlyphSubstitution {
  char32_t wanted;  // the character of the PC character set
  GlyphSource source;
  char32_t drawn;  // the character whose glyph is drawn (unused for Blank)
};

constexpr std::array<GlyphSubstitution, 11> kGlyphSubstitutions = {{
    // The main font has no triangles at all: it lacks 16 and 17 and gives
    // the arrow glyphs of 24..27 to the triangles it names. The pointers and
    // triangles come from the second font.
    {0x25BA, GlyphSource::SecondFont, 0x25B6},  // 16, right-pointing pointer
    {0x25C4, GlyphSource::SecondFont, 0x25C0},  // 17, left-pointing pointer
    {0x25B2, GlyphSource::SecondFont, 0x25B2},  // 30, up-pointing triangle
    {0x25BC, GlyphSource::SecondFont, 0x25BC},  // 31, down-pointing triangle
    // The main font's pilcrow is an empty glyph.
    {0x00B6, GlyphSource::SecondFont, 0x00B6},  // 20, pilcrow
    // Maths and currency signs the main font lacks.
    {0x20A7, GlyphSource::Blank, 0},          // 158, peseta sign
    {0x2310, GlyphSource::MainFont, 0x00AC},  // 169, reversed not sign: the not sign
    {0x221E, GlyphSource::Blank, 0},          // 236, infinity
    {0x2229, GlyphSource::MainFont, 0x006E},  // 239, intersection: small n
    {0x2261, GlyphSource::MainFont, 0x039E},  // 240, identical to: capital xi, three bars
    {0x207F, GlyphSource::MainFont, 0x006E},  // 252, superscript n: small n
}};

}  // namespace tools
