// Text to numbers: the radix forms &H and &O, the decimal form with its
// exponent, the type suffixes, and the store into a single.
#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>

#include "numbers/number_text.h"
#include "runtime/errors.h"

namespace numbers {
namespace {

constexpr int kNoCharacter = -1;
constexpr char kBlank = ' ';
constexpr char kTab = '\t';
constexpr char kLineFeed = '\n';
constexpr char kCarriageReturn = '\r';

// Digits past the 18th are dropped without rounding: 10^18 - 1 fits the
// 64-bit mantissa.
constexpr int kMantissaDigits = 18;
// The written exponent's magnitude stops growing here.
constexpr int kExponentLimit = 32767;

// Powers of ten in 80-bit extended precision, 10^(2^i), each the square of
// the one before in round-to-nearest. Up to 10^16 they are exact, and so is
// every product of them up to 10^27. 10^8192 would be beyond the extended
// range, so exponents from 8192 up are decided without it.
constexpr int kPowerSteps = 13;
constexpr int kPowerRange = 1 << kPowerSteps;
constexpr std::array<long double, kPowerSteps> kBinaryPowersOfTen = [] {
  std::array<long double, kPowerSteps> powers{};
  powers[0] = 10.0L;
  for (int i = 1; i < kPowerSteps; ++i) powers[i] = powers[i - 1] * powers[i - 1];
  return powers;
}();

// A double at or above this rounds to infinity as a single: it is halfway
// between the largest single, 2^128 - 2^104, and 2^128, and ties go to the
// even neighbour 2^128.
constexpr double kSingleRangeEnd = 0x1.ffffffp127;

constexpr std::int32_t kInteger16Min = -32768;
constexpr std::int32_t kInteger16Max = 32767;
constexpr double kInteger32Min = -2147483648.0;
constexpr double kInteger32Max = 2147483647.0;

// 10^exponent for 0 <= exponent < 8192, multiplying the binary powers from
// the smallest up.
long double PowerOfTen(int exponent) {
  long double power = 1.0L;
  for (int i = 0; exponent != 0; ++i, exponent >>= 1)
    if (exponent & 1) power *= kBinaryPowersOfTen[static_cast<std::size_t>(i)];
  return power;
}

struct Cursor {
  std::string_view text;
  std::size_t at = 0;

  int Peek() const { return at < text.size() ? static_cast<unsigned char>(text[at]) : kNoCharacter; }
  // The decimal form ignores blanks, tabs and line ends anywhere inside it.
  int PeekInsideDecimal() {
    while (at < text.size() &&
           (text[at] == kBlank || text[at] == kTab || text[at] == kLineFeed || text[at] == kCarriageReturn))
      ++at;
    return Peek();
  }
};

int UpperCase(int c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }
bool IsDecimalDigit(int c) { return c >= '0' && c <= '9'; }

// The value of c as a digit of the radix, or -1.
int RadixDigit(int c, int radix) {
  c = UpperCase(c);
  int digit = -1;
  if (IsDecimalDigit(c))
    digit = c - '0';
  else if (c >= 'A' && c <= 'F')
    digit = c - 'A' + 10;
  return digit < radix ? digit : -1;
}

void SetIntegerFacts(ParsedNumber& number) {
  number.isInteger32 = number.value >= kInteger32Min && number.value <= kInteger32Max;
  number.isInteger16 = number.value >= kInteger16Min && number.value <= kInteger16Max;
}

// After "&". Digits that do not fit in 32 bits push the first ones out: the
// value is that of the last 32 bits' worth.
ParsedNumber ParseRadixForm(Cursor& cursor) {
  int radix = 8;
  const int selector = UpperCase(cursor.Peek());
  if (selector == 'H') {
    radix = 16;
    ++cursor.at;
  } else if (selector == 'O') {
    ++cursor.at;
  }
  bool negative = false;
  if (cursor.Peek() == '+' || cursor.Peek() == '-') {
    negative = cursor.Peek() == '-';
    ++cursor.at;
  }
  std::uint32_t bits = 0;
  for (int digit; (digit = RadixDigit(cursor.Peek(), radix)) >= 0; ++cursor.at)
    bits = bits * static_cast<std::uint32_t>(radix) + static_cast<std::uint32_t>(digit);
  if (negative) bits = 0u - bits;

  ParsedNumber number;
  const bool longSuffix = cursor.Peek() == '&';
  if ((bits >> 16) == 0 && !longSuffix)
    number.value = static_cast<std::int16_t>(bits);
  else
    number.value = static_cast<std::int32_t>(bits);
  SetIntegerFacts(number);
  return number;
}

// A sign inside the decimal form, where one is written: true for a minus.
bool TakeDecimalSign(Cursor& cursor) {
  const int c = cursor.PeekInsideDecimal();
  if (c != '+' && c != '-') return false;
  ++cursor.at;
  return c == '-';
}

// The digits and the point of the decimal form, before any exponent.
struct DecimalDigits {
  std::uint64_t mantissa = 0;
  int kept = 0;               // digits in the mantissa
  std::int64_t exponent = 0;  // of the mantissa's last digit, before the written one
  bool point = false;
};

void AddDigit(DecimalDigits& digits, int digit) {
  if (digits.mantissa == 0 && digit == 0) {
    if (digits.point) --digits.exponent;  // a leading zero
  } else if (digits.kept < kMantissaDigits) {
    digits.mantissa = digits.mantissa * 10 + static_cast<std::uint64_t>(digit);
    ++digits.kept;
    if (digits.point) --digits.exponent;
  } else if (!digits.point) {
    ++digits.exponent;  // dropped, but still a place before the point
  }
}

// Up to the first character that is neither a digit nor the first point.
DecimalDigits TakeDecimalDigits(Cursor& cursor) {
  DecimalDigits digits;
  for (;; ++cursor.at) {
    const int c = cursor.PeekInsideDecimal();
    if (c == '.' && !digits.point)
      digits.point = true;
    else if (IsDecimalDigit(c))
      AddDigit(digits, c - '0');
    else
      break;
  }
  return digits;
}

// The exponent written after E or D, where there is one.
std::optional<int> TakeWrittenExponent(Cursor& cursor) {
  const int letter = UpperCase(cursor.PeekInsideDecimal());
  if (letter != 'E' && letter != 'D') return std::nullopt;
  ++cursor.at;
  const bool negative = TakeDecimalSign(cursor);
  int written = 0;
  for (int c; IsDecimalDigit(c = cursor.PeekInsideDecimal()); ++cursor.at)
    written = std::min(written * 10 + (c - '0'), kExponentLimit);
  return negative ? -written : written;
}

// mantissa * 10^exponent, worked out in extended precision; a value past the
// double's range ends the program with Overflow.
double ScaleMantissa(std::uint64_t mantissa, std::int64_t exponent) {
  long double value = static_cast<long double>(mantissa);
  if (exponent >= kPowerRange) runtime::RaiseError(runtime::ErrorCode::Overflow);
  if (exponent > 0)
    value *= PowerOfTen(static_cast<int>(exponent));
  else if (exponent > -kPowerRange)
    value /= PowerOfTen(static_cast<int>(-exponent));
  else
    value = 0;  // below 10^-8174, far under the smallest double
  if (value >= static_cast<long double>(DBL_MAX)) runtime::RaiseError(runtime::ErrorCode::Overflow);
  const double rounded = static_cast<double>(value);
  if (rounded >= DBL_MAX) runtime::RaiseError(runtime::ErrorCode::Overflow);
  return rounded;
}

ParsedNumber ParseDecimalForm(Cursor& cursor) {
  const bool negative = TakeDecimalSign(cursor);
  DecimalDigits digits = TakeDecimalDigits(cursor);
  const std::optional<int> written = TakeWrittenExponent(cursor);
  if (written) digits.exponent += *written;

  ParsedNumber number;
  if (digits.mantissa != 0) {
    number.value = ScaleMantissa(digits.mantissa, digits.exponent);
    if (negative) number.value = -number.value;
  }
  if (!digits.point && !written) SetIntegerFacts(number);
  return number;
}

void ApplySuffix(int suffix, const ParsedNumber& number) {
  if (suffix == '%' && !number.isInteger16) runtime::RaiseError(runtime::ErrorCode::TypeMismatch);
  if (suffix == '&' && !number.isInteger32) runtime::RaiseError(runtime::ErrorCode::TypeMismatch);
  // "#" and "!" change nothing; whatever else follows is ignored.
}

}  // namespace

ParsedNumber ParseNumberText(std::string_view itemText) {
  Cursor cursor{itemText};
  while (cursor.Peek() == kBlank || cursor.Peek() == kTab || cursor.Peek() == kLineFeed) ++cursor.at;
  ParsedNumber number;
  if (cursor.Peek() == '&') {
    ++cursor.at;
    number = ParseRadixForm(cursor);
    ApplySuffix(cursor.Peek(), number);  // right after the digits: nothing skipped
  } else {
    number = ParseDecimalForm(cursor);
    ApplySuffix(cursor.PeekInsideDecimal(), number);
  }
  return number;
}

float StoreAsSingle(double value) {
  if (std::fabs(value) >= kSingleRangeEnd) runtime::RaiseError(runtime::ErrorCode::Overflow);
  return static_cast<float>(value);
}

}  // namespace numbers
