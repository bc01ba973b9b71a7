// The editor's names spelled in UTF-8, and back: the letters of the PC
// character set keep their look, and no name is lost on the way.
#include <gtest/gtest.h>

#include <string>

#include "files/unicode_names.h"

namespace {

using files::PcNameOf;
using files::UnicodeNameOf;

TEST(UnicodeNames, LettersOfThePcCharacterSetAreSpelledAsTheyShow) {
  struct Row {
    const char* pc;
    const char* unicode;
    // clang-format off
  } rows[] = {{"FACE.TVK", "FACE.TVK"},
              {"\x81" "BER.TVK", "\xC3\xBC" "BER.TVK"},          // ü
              {"GR\x81N", "GR\xC3\xBCN"},                           // ü inside
              {"\x8E\x99\x9A\xE1", "\xC3\x84\xC3\x96\xC3\x9C\xC3\x9F"},  // Ä Ö Ü ß
              {"\x9C" "5", "\xC2\xA3" "5"},                         // £
              {"\x80\x87", "\xC3\x87\xC3\xA7"},                     // Ç ç
              {"~!#$%&'()-@^_`{}", "~!#$%&'()-@^_`{}"}};
  // clang-format on
  for (const Row& row : rows) {
    EXPECT_EQ(UnicodeNameOf(row.pc), row.unicode) << row.pc;
    EXPECT_EQ(PcNameOf(row.unicode), std::string(row.pc)) << row.unicode;
  }
}

TEST(UnicodeNames, EveryByteComesBackAsItWent) {
  for (int code = 1; code < 256; ++code) {
    const std::string byte(1, static_cast<char>(code));
    const std::string spelled = UnicodeNameOf(byte);
    EXPECT_EQ(PcNameOf(spelled), byte) << code;
    if (code >= 128) {
      EXPECT_GE(spelled.size(), 2u) << code << ": not spelled as a character of its own";
    }
  }
}

TEST(UnicodeNames, TextWithoutAPcSpellingIsRefused) {
  struct Row {
    const char* unicode;
    const char* lacking;
  } rows[] = {{"\xE2\x82\xAC.TVK", "\xE2\x82\xAC"},      // € is no PC character
              {"A\xC5\x93", "\xC5\x93"},                 // œ
              {"\xF0\x9F\x98\x80", "\xF0\x9F\x98\x80"},  // an emoji
              {"\x7F", "\x7F"},                          // DEL: the PC shows a house there
              {"\x81", ""},                              // a PC byte, no UTF-8
              {"\xC3", ""},                              // cut short
              {"\xC1\x81", ""},                          // an overlong A
              {"\xED\xA0\x80", ""}};                     // a surrogate
  for (const Row& row : rows) {
    std::string lacking = "unset";
    EXPECT_EQ(PcNameOf(row.unicode, &lacking), std::nullopt) << row.unicode;
    EXPECT_EQ(lacking, row.lacking) << row.unicode;
  }
}

}  // namespace
