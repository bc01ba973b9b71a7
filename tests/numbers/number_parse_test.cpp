#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>

#include "numbers/number_text.h"
#include "runtime/errors.h"
#include "support/end_state.h"
#include "support/test_host.h"

namespace {

using runtime::ErrorCode;
using testing_end::EndStateOf;

constexpr int kOverflow = static_cast<int>(ErrorCode::Overflow);
constexpr int kTypeMismatch = static_cast<int>(ErrorCode::TypeMismatch);

class NumberParseTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_host::InstallTestHost(); }
};

float ParseAndStore(const std::string& text) { return numbers::StoreAsSingle(numbers::ParseNumberText(text).value); }

TEST_F(NumberParseTest, ItemsReadAsSingles) {
  // clang-format off
  const struct {
    const char* text;
    float value;
  } cases[] = {
      {"5", 5},        {"+63", 63},    {"-1", -1},       {".5", 0.5f},     {"6.5", 6.5f},
      {"1E3", 1000},   {"1e3", 1000},  {"1D3", 1000},    {"1d3", 1000},    {"1.5E-2", 0.015f},
      {"1E", 1},       {"1E+", 1},     {"1e-", 1},       {"&H1F", 31},     {"&h1f", 31},
      {"&O17", 15},    {"&o17", 15},   {"&17", 15},      {"&HFFFF", -1},   {"&18", 1},
      {"&", 0},        {"&H", 0},      {"&HXY", 0},      {"12abc", 12},    {"1.2.3", 1.2f},
      {"abc", 0},      {"-", 0},       {".", 0},         {"", 0},          {"1\t2", 12},
      {"5%", 5},       {"1E-50", 0},   {"5#", 5},        {"5!", 5},        {"5&", 5},
      // Blanks, tabs and line ends are ignored anywhere in the decimal form.
      {" \t\n5", 5},   {"- 5", -5},    {"1 2\r\n3", 123}, {"1 E 2", 100},  {"\r7", 7},
      {"1.5x%", 1.5f},  // the "%" is not right after the number
      // No mantissa digit gives 0 whatever the exponent says.
      {"E5", 0},       {"-.E99999", 0}, {"0E99999", 0},  {"000.000", 0},
      {"+-5", 0},      {"%", 0},
      // Leading zeros are not significant; zeros after the point still place.
      {"0000000000000000000000063", 63}, {"0.0000000000000000000000015", 1.5e-24f},
      // Digits past the 18th are dropped but still count before the point.
      {"100000000000000000000000", 1e23f}, {"100000000000000000000E-20", 1},
      {"1.00000000000000000009", 1},
      // Radix forms: sign after the letter, 16 or 32 bits.
      {"&H8000", -32768}, {"&H7FFF", 32767}, {"&H10000", 65536}, {"&HFFFF&", 65535},
      {"&H-5", -5},      {"&H+5", 5},       {"&O-7", -7},       {"&-7", -7},
      {"&HFFFFFFFF", -1}, {"&H7FFFFFFF", 2147483647.0f}, {"&H80000000", -2147483648.0f},
      {"&H 1", 0},       {"&h1F2g", 498},   {"&O8", 0},         {" &H10", 16},
      // Beyond 32 bits the last 32 bits' worth of digits are kept.
      {"&H123456780", 591751040.0f}, {"&H1FFFFFFFF", -1}, {"&O77777777777", -1},
      // Singles at the ends of their range.
      {"3.402823466E+38", FLT_MAX}, {"3.4028235E38", FLT_MAX}, {"-3.4028235E38", -FLT_MAX},
      {"1.401298E-45", std::numeric_limits<float>::denorm_min()}, {"7E-46", 0},
      {"7.1E-46", std::numeric_limits<float>::denorm_min()},
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseAndStore(c.text), c.value);
  }
}

TEST_F(NumberParseTest, Failures) {
  // clang-format off
  const struct {
    const char* text;
    int endState;
  } cases[] = {
      {"5.5%", kTypeMismatch},         {"40000%", kTypeMismatch},   {"32768%", kTypeMismatch},
      {"-32769%", kTypeMismatch},      {"5.%", kTypeMismatch},      {"5E0%", kTypeMismatch},
      {"1E%", kTypeMismatch},          {"5 . 0 %", kTypeMismatch},  {"5.5\t%", kTypeMismatch},
      {"2147483648&", kTypeMismatch},  {"-2147483649&", kTypeMismatch}, {"1.5&", kTypeMismatch},
      {"&H10000%", kTypeMismatch},
      {"1E39", kOverflow},          {"-1E39", kOverflow},       {"1E400", kOverflow},
      {"-1E400", kOverflow},        {"1E99999", kOverflow},     {"3.4028236E38", kOverflow},
      {"1E400%", kOverflow},        // the value fails before its suffix is seen
  };
  // clang-format on
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(EndStateOf([&] { ParseAndStore(c.text); }), c.endState);
  }
}

TEST_F(NumberParseTest, SuffixesAcceptTheirIntegers) {
  for (const char* text : {"-32768%", "32767%", "&HFFFF%", "&H-1%", "-2147483648&", "2147483647&", "&HFFFFFFFF&",
                           "&HFFFF&%", "0%", "5 %", "5x%"})
    EXPECT_EQ(EndStateOf([&] { numbers::ParseNumberText(text); }), testing_end::kReturned) << text;
}

TEST_F(NumberParseTest, IntegerFacts) {
  const struct {
    const char* text;
    bool isInteger16;
    bool isInteger32;
  } cases[] = {
      {"5", true, true},           {"-32768", true, true},       {"32768", false, true},
      {"2147483647", false, true}, {"2147483648", false, false}, {"-2147483648", false, true},
      {"5.0", false, false},       {"5E0", false, false},        {"&HFFFF", true, true},
      {"&H10000", false, true},    {"&HFFFF&", false, true},     {"abc", true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const numbers::ParsedNumber number = numbers::ParseNumberText(c.text);
    EXPECT_EQ(number.isInteger16, c.isInteger16);
    EXPECT_EQ(number.isInteger32, c.isInteger32);
  }
}

// Doubles from 10^18 up to 2^60 lie 128 apart: the 19th digit 5 would take
// 1E18 + 65 past the half to the next double, but it is dropped unrounded.
TEST_F(NumberParseTest, NineteenthDigitIsDroppedUnrounded) {
  EXPECT_EQ(numbers::ParseNumberText("1000000000000000065").value, 1e18);
  EXPECT_EQ(numbers::ParseNumberText("1000000000000000069").value, 1e18);
  EXPECT_EQ(numbers::ParseNumberText("100000000000000007E1").value, 1e18 + 128);
}

TEST_F(NumberParseTest, DoublesAtTheirLimits) {
  EXPECT_EQ(numbers::ParseNumberText("1E308").value, 1e308);
  EXPECT_EQ(numbers::ParseNumberText("-1.7976931348623155E308").value, -0x1.ffffffffffffep1023);
  EXPECT_EQ(numbers::ParseNumberText("1E-50").value, 1e-50);
  EXPECT_EQ(numbers::ParseNumberText("4.9406564584124654E-324").value, 0x1p-1074);
  EXPECT_EQ(numbers::ParseNumberText("2E-324").value, 0.0);
  EXPECT_EQ(numbers::ParseNumberText("1E-32767").value, 0.0);
  EXPECT_EQ(numbers::ParseNumberText("1E39").value, 1e39);
  // The extended value is just below the largest double and rounds onto it.
  for (const char* text : {"1.7976931348623157E308", "-1.7976931348623157E308", "1E309", "1E400"})
    EXPECT_EQ(EndStateOf([&] { numbers::ParseNumberText(text); }), kOverflow) << text;
}

// The written exponent stops at 32767 before the places of the mantissa are
// taken off: a 1 at the 32801st place with exponent 40000 is 1E-34, not 1E+7199.
TEST_F(NumberParseTest, ExponentStopsGrowingAt32767) {
  const std::string text = "." + std::string(32800, '0') + "1E40000";
  EXPECT_EQ(ParseAndStore(text), 1e-34f);
  EXPECT_EQ(ParseAndStore("." + std::string(32800, '0') + "1E32767"), 1e-34f);
}

// With at most 18 digits and an exponent of at most 27 either way, both the
// mantissa and the power of ten are exact in extended precision, so the value
// is the exact quotient or product rounded to extended precision and then to
// double. The C library's extended conversion rounds the exact value the same
// way once.
double ModelDecimalValue(const std::string& text) { return static_cast<double>(std::strtold(text.c_str(), nullptr)); }

TEST_F(NumberParseTest, DecimalFormRoundsThroughExtendedPrecision) {
  // Here the double nearest the exact value differs: rounding first to
  // extended precision lands on the half between two doubles.
  EXPECT_EQ(numbers::ParseNumberText("988886683727361409E3").value, 0x1.acdc79fc07db8p+69);
  EXPECT_EQ(numbers::ParseNumberText("573243451955826049E-14").value, 0x1.6646f3cac7c34p+12);
  EXPECT_EQ(numbers::ParseNumberText("5732.43451955826049").value, 0x1.6646f3cac7c34p+12);

  std::mt19937_64 random(62);
  for (int i = 0; i < 20000; ++i) {
    const unsigned long long mantissa = random() % 1000000000000000000ULL;
    const int exponent = static_cast<int>(random() % 55) - 27;
    char text[64];
    std::snprintf(text, sizeof text, "%lluE%d", mantissa, exponent);
    ASSERT_EQ(numbers::ParseNumberText(text).value, ModelDecimalValue(text)) << text;
  }
}

// Beyond 10^27 the power of ten is rounded on the way; the value stays within
// one unit in the last place of the nearest double.
TEST_F(NumberParseTest, LargeExponentsStayClose) {
  std::mt19937_64 random(6);
  for (int i = 0; i < 20000; ++i) {
    const unsigned long long mantissa = 1 + random() % 999999999999999999ULL;
    const int exponent = static_cast<int>(random() % 600) - 340;
    char text[64];
    std::snprintf(text, sizeof text, "%lluE%d", mantissa, exponent);
    const double nearest = std::strtod(text, nullptr);
    if (std::fabs(nearest) >= DBL_MAX || nearest < DBL_MIN) continue;
    const double value = numbers::ParseNumberText(text).value;
    ASSERT_LE(std::fabs(value - nearest), std::nextafter(nearest, INFINITY) - nearest) << text;
  }
}

TEST_F(NumberParseTest, StoreAsSingleRoundsToNearestEven) {
  const double halfwayAboveLargest = 0x1.fffffep127 + 0x1p103;  // 2^128 - 2^103
  EXPECT_EQ(numbers::StoreAsSingle(std::nextafter(halfwayAboveLargest, 0.0)), FLT_MAX);
  EXPECT_EQ(EndStateOf([&] { numbers::StoreAsSingle(halfwayAboveLargest); }), kOverflow);
  EXPECT_EQ(EndStateOf([&] { numbers::StoreAsSingle(-halfwayAboveLargest); }), kOverflow);
  EXPECT_EQ(EndStateOf([&] { numbers::StoreAsSingle(1e300); }), kOverflow);
  EXPECT_EQ(numbers::StoreAsSingle(1.0 + 0x1p-24), 1.0f);                       // tie, to even
  EXPECT_EQ(numbers::StoreAsSingle(1.0 + 0x1p-23 + 0x1p-24), 1.0f + 0x1p-22f);  // tie, to even
  EXPECT_EQ(numbers::StoreAsSingle(0x1p-150), 0.0f);                            // tie with zero
  EXPECT_EQ(numbers::StoreAsSingle(0x1.8p-150), 0x1p-149f);
  EXPECT_EQ(numbers::StoreAsSingle(-1e-300), 0.0f);
}

}  // namespace
