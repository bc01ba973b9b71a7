// Numbers as text: a sign position and at most 7 significant digits, in fixed
// or exponent notation.
#include "numbers/number_text.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace numbers {
namespace {

// The widened value is first written with this many significant digits,
// rounded half up; the text keeps this many of those, again rounded half up.
constexpr int kWideDigits = 16;
constexpr int kShownDigits = 7;
// Fixed notation needs at most this many digits either side of the point.
constexpr int kFixedLimit = 7;

// The bits of a single.
constexpr int kFractionBits = 23;
constexpr std::uint32_t kFractionMask = (1u << kFractionBits) - 1;
constexpr int kExponentBias = 127;
constexpr int kExponentMask = 0xFF;
// A single is fraction * 2^(exponent - bias - 23), with the hidden bit set
// unless the exponent field is 0 (a denormal, taken as exponent field 1).
constexpr int kBinaryExponentShift = kExponentBias + kFractionBits;

// Exact value of a single in decimal: limbs of 9 digits, least significant
// first. The largest case, the smallest denormal (m * 5^149), needs 112 digits.
constexpr std::uint32_t kLimbBase = 1000000000;
constexpr int kLimbDigits = 9;
constexpr int kMaxLimbs = 14;
// The largest power of two that keeps limb * factor + carry within 64 bits.
constexpr int kTwoPowerExponent = 31;

struct Decimal {
  std::uint64_t digits = 0;  // D, without trailing zeros; 0 only for zero
  int exponent = 0;          // value = D * 10^exponent
};

struct BigDecimal {
  std::array<std::uint32_t, kMaxLimbs> limbs{};
  int count = 0;
};

// product = number * factor; the number is left as it was.
void MultiplyInto(const BigDecimal& number, std::uint32_t factor, BigDecimal& product) {
  std::uint64_t carry = 0;
  int i = 0;
  for (; i < number.count; ++i) {
    const std::uint64_t wide = std::uint64_t{number.limbs[static_cast<std::size_t>(i)]} * factor + carry;
    product.limbs[static_cast<std::size_t>(i)] = static_cast<std::uint32_t>(wide % kLimbBase);
    carry = wide / kLimbBase;
  }
  for (; carry != 0; carry /= kLimbBase)
    product.limbs[static_cast<std::size_t>(i++)] = static_cast<std::uint32_t>(carry % kLimbBase);
  product.count = i;
}

constexpr void MultiplyBy(BigDecimal& number, std::uint32_t factor) {
  std::uint64_t carry = 0;
  for (int i = 0; i < number.count; ++i) {
    std::uint64_t product = std::uint64_t{number.limbs[i]} * factor + carry;
    number.limbs[i] = static_cast<std::uint32_t>(product % kLimbBase);
    carry = product / kLimbBase;
  }
  while (carry != 0) {
    number.limbs[number.count++] = static_cast<std::uint32_t>(carry % kLimbBase);
    carry /= kLimbBase;
  }
}

constexpr std::uint32_t Power(std::uint32_t base, int exponent) {
  std::uint32_t result = 1;
  while (exponent-- > 0) result *= base;
  return result;
}

// 5^0 .. 5^149 exactly, worked out by the compiler: a single below 1 is its
// odd mantissa times one of them, times a power of ten, so its expansion
// takes one multiplication by a number below 2^24.
constexpr int kMostFivePower = kBinaryExponentShift - 1;  // the smallest denormal
using FivePowers = std::array<BigDecimal, kMostFivePower + 1>;
constexpr FivePowers MakeFivePowers() {
  FivePowers powers{};
  powers[0].limbs[0] = 1;
  powers[0].count = 1;
  for (int n = 1; n <= kMostFivePower; ++n) {
    powers[static_cast<std::size_t>(n)] = powers[static_cast<std::size_t>(n - 1)];
    MultiplyBy(powers[static_cast<std::size_t>(n)], 5);
  }
  return powers;
}
constexpr FivePowers kFivePowers = MakeFivePowers();

int CountDigits(std::uint64_t value) {
  int count = 1;
  while (value >= 10) {
    value /= 10;
    ++count;
  }
  return count;
}

constexpr std::uint64_t PowerOfTen(int exponent) {
  std::uint64_t result = 1;
  while (exponent-- > 0) result *= 10;
  return result;
}

void DropTrailingZeros(Decimal& number) {
  while (number.digits % 10 == 0) {
    number.digits /= 10;
    ++number.exponent;
  }
}

// The magnitude of a nonzero single, widened to double (which is exact), as a
// string of at most 16 significant digits rounded half up on the exact value.
Decimal WideDigitString(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);  // not bit_cast: older standard libraries lack it
  const int exponentField = static_cast<int>((bits >> kFractionBits) & kExponentMask);
  std::uint32_t mantissa = bits & kFractionMask;
  int binaryExponent;
  if (exponentField == 0) {
    binaryExponent = 1 - kBinaryExponentShift;
  } else {
    mantissa |= 1u << kFractionBits;
    binaryExponent = exponentField - kBinaryExponentShift;
  }
  while ((mantissa & 1) == 0) {
    mantissa >>= 1;
    ++binaryExponent;
  }

  // mantissa * 2^b is an integer times 10^0 for b >= 0, and
  // (mantissa * 5^-b) times 10^b for b < 0.
  BigDecimal exact;  // only its first `count` limbs are ever read
  int decimalExponent = 0;
  if (binaryExponent >= 0) {
    exact.limbs[0] = mantissa % kLimbBase;
    exact.limbs[1] = mantissa / kLimbBase;
    exact.count = exact.limbs[1] != 0 ? 2 : 1;
    for (int left = binaryExponent; left > 0; left -= kTwoPowerExponent)
      MultiplyBy(exact, Power(2, std::min(left, kTwoPowerExponent)));
  } else {
    MultiplyInto(kFivePowers[static_cast<std::size_t>(-binaryExponent)], mantissa, exact);
    decimalExponent = binaryExponent;
  }

  // The first 17 digits as one number, from the top limbs only: the digits
  // after them are only counted.
  const int top = exact.count - 1;
  std::uint64_t leading = exact.limbs[static_cast<std::size_t>(top)];
  int taken = CountDigits(leading);
  const int total = taken + kLimbDigits * top;
  for (int limb = top - 1; limb >= 0 && taken <= kWideDigits; --limb) {
    const int wanted = std::min(kLimbDigits, kWideDigits + 1 - taken);
    leading =
        leading * PowerOfTen(wanted) + exact.limbs[static_cast<std::size_t>(limb)] / Power(10, kLimbDigits - wanted);
    taken += wanted;
  }

  Decimal result;
  const int kept = std::min(total, kWideDigits);
  result.digits = taken > kWideDigits ? leading / 10 : leading;
  result.exponent = decimalExponent + total - kept;
  // Half up: the digit after the 16th decides alone, whatever follows it.
  if (taken > kWideDigits && leading % 10 >= 5) ++result.digits;
  DropTrailingZeros(result);
  return result;
}

// Steps the digit string down to 7 digits, rounding half up on the 8th.
void RoundToShownDigits(Decimal& number) {
  const int count = CountDigits(number.digits);
  if (count <= kShownDigits) return;
  const std::uint64_t eighth = number.digits / PowerOfTen(count - kShownDigits - 1) % 10;
  number.digits /= PowerOfTen(count - kShownDigits);
  number.exponent += count - kShownDigits;
  if (eighth >= 5) ++number.digits;  // 9999999 becomes 10000000, then "1"
  DropTrailingZeros(number);
}

// The text is built in place: a sign, at most 7 digits, a point, at most 7
// zeros or an exponent of 4 characters.
constexpr std::size_t kLongestText = 1 + kShownDigits + 1 + kFixedLimit + 4;

char* Repeat(char* out, char c, int count) {
  for (int i = 0; i < count; ++i) *out++ = c;
  return out;
}

char* Copy(char* out, const char* from, int count) {
  std::memcpy(out, from, static_cast<std::size_t>(count));
  return out + count;
}

char* FixedBody(char* out, const char* digits, int count, int exponent) {
  const int before = exponent + count;  // digits before the point
  if (before <= 0) {
    *out++ = '.';
    out = Repeat(out, '0', -before);
    return Copy(out, digits, count);
  }
  if (before >= count) return Repeat(Copy(out, digits, count), '0', before - count);
  out = Copy(out, digits, before);
  *out++ = '.';
  return Copy(out, digits + before, count - before);
}

char* ExponentBody(char* out, const char* digits, int count, int exponent) {
  *out++ = digits[0];
  if (count > 1) {
    *out++ = '.';
    out = Copy(out, digits + 1, count - 1);
  }
  const int shown = exponent + count - 1;
  *out++ = 'E';
  *out++ = shown < 0 ? '-' : '+';
  const int magnitude = std::abs(shown);  // at most 45 for a single
  *out++ = static_cast<char>('0' + magnitude / 10);
  *out++ = static_cast<char>('0' + magnitude % 10);
  return out;
}

}  // namespace

std::string NumberText(std::int16_t value) {
  // Taken in 32 bits, so that -32768 is written in full.
  const std::int32_t wide = value;
  std::string text(1, wide < 0 ? '-' : ' ');
  text += std::to_string(wide < 0 ? -wide : wide);
  return text;
}

std::string NumberText(float value) {
  if (value == 0) return " 0";  // negative zero too
  Decimal number = WideDigitString(value);
  RoundToShownDigits(number);
  char digits[kShownDigits];
  const int count = static_cast<int>(std::to_chars(digits, digits + kShownDigits, number.digits).ptr - digits);
  std::array<char, kLongestText> text;
  char* out = text.data();
  *out++ = std::signbit(value) ? '-' : ' ';
  if (std::abs(number.exponent) <= kFixedLimit && number.exponent + count <= kFixedLimit)
    out = FixedBody(out, digits, count, number.exponent);
  else
    out = ExponentBody(out, digits, count, number.exponent);
  return std::string(text.data(), out);
}

std::string DataText(float value) {
  std::string text = NumberText(value);
  if (text[0] == ' ') text.erase(0, 1);
  return text;
}

std::string PrintForm(float value) { return NumberText(value) + ' '; }
std::string PrintForm(std::int16_t value) { return NumberText(value) + ' '; }

}  // namespace numbers
