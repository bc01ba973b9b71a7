#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

#include "numbers/number_text.h"
#include "support/test_host.h"

namespace {

struct SingleCase {
  float value;
  const char* printForm;
  const char* dataText;
};

class NumberTextTest : public ::testing::Test {
 protected:
  void SetUp() override { testing_host::InstallTestHost(); }
};

TEST_F(NumberTextTest, SinglesInThreeForms) {
  const SingleCase cases[] = {
      {0.0f, " 0 ", "0"},
      {5.0f, " 5 ", "5"},
      {63.0f, " 63 ", "63"},
      {-1.0f, "-1 ", "-1"},
      {0.5f, " .5 ", ".5"},
      {-0.5f, "-.5 ", "-.5"},
      {6.5f, " 6.5 ", "6.5"},
      {0.1f, " .1 ", ".1"},
      {1.0f / 3.0f, " .3333333 ", ".3333333"},
      {2.0f / 3.0f, " .6666667 ", ".6666667"},
      {123.456f, " 123.456 ", "123.456"},
      {1e10f, " 1E+10 ", "1E+10"},
      {0.001f, " .001 ", ".001"},
      {-0.0001f, "-.0001 ", "-.0001"},
      {0.0001234f, " .0001234 ", ".0001234"},
      {0.00001234f, " 1.234E-05 ", "1.234E-05"},
      {1e-7f, " .0000001 ", ".0000001"},
      {1.5e-7f, " 1.5E-07 ", "1.5E-07"},
      {1e-8f, " 1E-08 ", "1E-08"},
      {FLT_MAX, " 3.402823E+38 ", "3.402823E+38"},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45 ", "1.401298E-45"},
      // Seven digits before the point stay fixed; a half there rounds up.
      {1234567.0f, " 1234567 ", "1234567"},
      {9999999.0f, " 9999999 ", "9999999"},
      {1234567.5f, " 1234568 ", "1234568"},
      {1048576.5f, " 1048577 ", "1048577"},  // half up, not to the even 1048576
      {1e7f, " 1E+07 ", "1E+07"},
      {10000005.0f, " 1.000001E+07 ", "1.000001E+07"},
      {10000025.0f, " 1.000003E+07 ", "1.000003E+07"},  // not the even ...002
      {16777216.0f, " 1.677722E+07 ", "1.677722E+07"},
      // Seven digits after the point stay fixed, an eighth place does not.
      {0.1234567f, " .1234567 ", ".1234567"},
      {1.234567f, " 1.234567 ", "1.234567"},
      {0.01234567f, " 1.234567E-02 ", "1.234567E-02"},
      // A carry through seven nines leaves the one digit "1".
      {1e38f, " 1E+38 ", "1E+38"},  // the single is 9.99999968E+37
      {5e-8f, " 5E-08 ", "5E-08"},  // the single is 4.99999997E-08
      // 8th to 16th digits 4 9999999 8: rounded at 16 digits the 8th stays 4.
      {0x1.5f829ep-18f, " 5.23791E-06 ", "5.23791E-06"},    // 5.2379104999999981E-06
      {0x1.9bd0c2p+67f, " 2.373954E+20 ", "2.373954E+20"},  // 2.3739544999999989E+20
      {-FLT_MAX, "-3.402823E+38 ", "-3.402823E+38"},
      {-std::numeric_limits<float>::denorm_min(), "-1.401298E-45 ", "-1.401298E-45"},
      {FLT_MIN, " 1.175494E-38 ", "1.175494E-38"},
      {100.0f, " 100 ", "100"},
      {1000000.0f, " 1000000 ", "1000000"},
  };
  for (const SingleCase& c : cases) {
    SCOPED_TRACE(c.dataText);
    EXPECT_EQ(numbers::PrintForm(c.value), c.printForm);
    EXPECT_EQ(numbers::DataText(c.value), c.dataText);
    const std::string printForm = c.printForm;
    EXPECT_EQ(numbers::NumberText(c.value), printForm.substr(0, printForm.size() - 1));
  }
}

TEST_F(NumberTextTest, NegativeZeroIsWrittenAsZero) {
  EXPECT_EQ(numbers::NumberText(-0.0f), " 0");
  EXPECT_EQ(numbers::DataText(-0.0f), "0");
  EXPECT_EQ(numbers::PrintForm(-0.0f), " 0 ");
}

TEST_F(NumberTextTest, Integers) {
  const struct {
    std::int16_t value;
    const char* printForm;
  } cases[] = {{0, " 0 "}, {-1, "-1 "}, {7, " 7 "}, {32767, " 32767 "}, {-32768, "-32768 "}};
  for (const auto& c : cases) {
    EXPECT_EQ(numbers::PrintForm(c.value), c.printForm);
    const std::string printForm = c.printForm;
    EXPECT_EQ(numbers::NumberText(c.value), printForm.substr(0, printForm.size() - 1));
  }
}

// The text written from the rules by other means: the C library prints the
// exact decimal expansion of a double, which is rounded half up to 16 digits
// and then to 7 as strings, and the form is chosen by how the number would be
// written out in full.
void RoundDigitsHalfUp(std::string& digits, int& exponent, std::size_t keep) {
  if (digits.size() <= keep) return;
  const bool up = digits[keep] >= '5';
  digits.resize(keep);
  if (!up) return;
  std::size_t i = keep;
  while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
  if (i == 0) {
    digits.insert(digits.begin(), '1');
    digits.pop_back();
    ++exponent;
  } else {
    ++digits[i - 1];
  }
}

std::string ModelNumberText(float value) {
  if (value == 0) return " 0";
  char exact[200];
  std::snprintf(exact, sizeof exact, "%.119e", std::fabs(static_cast<double>(value)));
  std::string digits;
  const char* p = exact;
  for (; *p != 'e'; ++p)
    if (*p != '.') digits += *p;
  int exponent = std::atoi(p + 1);  // value = d.ddd... * 10^exponent
  RoundDigitsHalfUp(digits, exponent, 16);
  RoundDigitsHalfUp(digits, exponent, 7);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  const int count = static_cast<int>(digits.size());

  std::string body;
  const int placesBefore = exponent + 1;
  const int placesAfter = std::max(0, count - 1 - exponent);
  if (placesBefore <= 7 && placesAfter <= 7) {
    if (exponent < 0) {
      body = "." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
      body = digits;
      if (count < placesBefore) body.append(static_cast<std::size_t>(placesBefore - count), '0');
      if (count > placesBefore) body.insert(static_cast<std::size_t>(placesBefore), ".");
    }
  } else {
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    body = digits.substr(0, 1) + (count > 1 ? "." + digits.substr(1) : "") + tail;
  }
  return (value < 0 ? "-" : " ") + body;
}

void ExpectMatchesModel(float value) {
  ASSERT_EQ(numbers::NumberText(value), ModelNumberText(value)) << std::hexfloat << value;
}

TEST_F(NumberTextTest, AgreesWithTheRulesAcrossTheRange) {
  // A spread over every exponent of the positive singles, and its negatives.
  constexpr std::uint32_t kLargestFinite = 0x7F7FFFFF;
  for (std::uint32_t bits = 1; bits <= kLargestFinite; bits += 15887) {
    const float value = std::bit_cast<float>(bits);
    ExpectMatchesModel(value);
    if (bits % 5 == 0) ExpectMatchesModel(-value);
  }
  // The ends of the range and the neighbours of each power of ten, where the
  // form and the carries change.
  for (std::uint32_t bits = 1; bits < 2000; ++bits) ExpectMatchesModel(std::bit_cast<float>(bits));
  for (std::uint32_t bits = kLargestFinite - 2000; bits <= kLargestFinite; ++bits)
    ExpectMatchesModel(std::bit_cast<float>(bits));
  for (int power = -45; power <= 38; ++power) {
    float value = std::pow(10.0f, static_cast<float>(power));
    for (int i = 0; i < 40; ++i) value = std::nextafter(value, 0.0f);
    for (int i = 0; i < 80; ++i, value = std::nextafter(value, FLT_MAX)) ExpectMatchesModel(value);
  }
}

// Every single below 2^24 with a fraction of one half sits exactly on the
// half at the 8th digit when it has 8 digits, and rounds up.
TEST_F(NumberTextTest, EightDigitHalvesRoundUp) {
  for (int whole = 1000000; whole < 8388608; whole += 4099) {
    const float value = static_cast<float>(whole) + 0.5f;
    EXPECT_EQ(numbers::NumberText(value), " " + std::to_string(whole + 1));
  }
}

}  // namespace
