// Other programs' palettes read from their text and written as it.
#include "convert/formats/exchange_palettes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using convert::ExchangeFormat;

// Channels are ints, so a byte widens into them without a narrowing error, and the defaulted
// equality lets whole vectors of colours be compared at once.
struct Rgb {
  int r, g, b;
  bool operator==(const Rgb&) const = default;
};

// Keeps the palette's order and length, so a missing, extra or swapped colour makes the comparison
// fail.
std::vector<Rgb> Colours(const convert::ExchangePalette& palette) {
  std::vector<Rgb> colours;
  for (const screen::Rgb& c : palette.colours) colours.push_back({c.r, c.g, c.b});
  return colours;
}

TEST(ExchangePaletteText, EachFormatIsToldFromItsTextAndGivesItsColoursInOrder) {
  struct Case {
    std::string text;
    ExchangeFormat format;
    std::vector<Rgb> colours;
  };
  // The GIMP text has a remark, leading blanks and a colour name after a tab, none of which may
  // become a colour. The hex text opens with a byte order mark and mixes blank lines, an optional
  // # and both letter cases: 00aaFF gives 0, 170, 255.
  const Case cases[] = {
      {"GIMP Palette\nName: x\nColumns: 4\n# a remark\n255 0 0\tRed\n  0 128 255\n",
       ExchangeFormat::Gimp,
       {{255, 0, 0}, {0, 128, 255}}},
      {"JASC-PAL\r\n0100\r\n2\r\n1 2 3\r\n4 5 6\r\n", ExchangeFormat::Jasc, {{1, 2, 3}, {4, 5, 6}}},
      {"\xEF\xBB\xBF\n#ff8000\n\n00aaFF\n", ExchangeFormat::Hex, {{255, 128, 0}, {0, 170, 255}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_TRUE(convert::LooksLikeExchangePalette(c.text));
    const convert::Decoded<convert::ExchangePalette> read = convert::ParseExchangePalette(c.text);
    ASSERT_TRUE(read) << read.reason;
    EXPECT_EQ(read.value->format, c.format);
    EXPECT_EQ(Colours(*read.value), c.colours);
  }
}

TEST(ExchangePaletteText, ACutPaletteABadLineAndAnotherKindAreRefusedWithTheirLine) {
  const std::string notOne =
      "not a GIMP palette, a JASC palette or a hex list: it begins with none of \"GIMP Palette\", \"JASC-PAL\" or a "
      "colour RRGGBB";
  const std::pair<std::string, std::string> cases[] = {
      {"JASC-PAL\r\n0100\r\n3\r\n1 2 3\r\n4 5 6\r\n", "the JASC palette names 3 colours but holds 2"},
      {"JASC-PAL\r\n0100\r\n", "a JASC palette without its version and colour count"},
      {"GIMP Palette\n0 0 0\n12 300 4\n", "line 3: expected a colour of three numbers 0..255, not \"12 300 4\""},
      {"ffffff\n12345\n", "line 2: expected a colour RRGGBB, not \"12345\""},
      {"0\r\n1\r\n2\r\n", notOne},
      {"", notOne},
  };
  for (const auto& [text, reason] : cases) {
    SCOPED_TRACE(text);
    const convert::Decoded<convert::ExchangePalette> read = convert::ParseExchangePalette(text);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.reason, reason);
  }
}

TEST(ExchangePaletteText, TheTextOfEachFormatListsTheSixteenColours) {
  std::array<screen::Rgb, 16> colours{};
  // Colour i is (i, 16 * i, 255). The largest green, 15 * 16 = 240, still fits a byte, and the
  // differing channels would reveal a swap.
  for (std::size_t i = 0; i < colours.size(); ++i)
    colours[i] = {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 16), 255};
  const std::string gimp = convert::ExchangePaletteText(ExchangeFormat::Gimp, colours, "FACE.PAL");
  // The 49 characters end after the first colour's green, which shows numbers padded to three
  // places.
  EXPECT_EQ(gimp.substr(0, 49), "GIMP Palette\nName: FACE.PAL\nColumns: 16\n#\n  0   0");
  const std::string jasc = convert::ExchangePaletteText(ExchangeFormat::Jasc, colours, "");
  EXPECT_EQ(jasc.substr(0, 29), "JASC-PAL\r\n0100\r\n16\r\n0 0 255\r\n");
  const std::string hex = convert::ExchangePaletteText(ExchangeFormat::Hex, colours, "");
  // Two lines of seven characters: colour 1 is (1, 16, 255), written 0110ff.
  EXPECT_EQ(hex.substr(0, 14), "0000ff\n0110ff\n");
  // Each text reads back as the colours it was made of.
  for (const std::string& text : {gimp, jasc, hex}) {
    const convert::Decoded<convert::ExchangePalette> read = convert::ParseExchangePalette(text);
    ASSERT_TRUE(read) << read.reason;
    ASSERT_EQ(read.value->colours.size(), 16u);
    // The last green being 240 shows that the sixteenth colour kept its place and value.
    EXPECT_EQ(read.value->colours[15].g, 240);
  }
}

}  // namespace
