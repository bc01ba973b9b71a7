// Numbers as text: a sign position and at most 7 significant digits, in fixed
// or exponent notation.
#include "screen/numbers/number_text.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace screen {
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
// Largest powers that keep limb * factor + carry within 64 bits.
constexpr std::uint32_t kFivePowerStep = 1220703125;  // 5^13
constexpr int kFivePowerExponent = 13;
constexpr int kTwoPowerExponent = 31;

struct Decimal {
  std::uint64_t digits = 0;  // D, without trailing zeros; 0 only for zero
  int exponent = 0;          // value = D * 10^exponent
};

struct BigDecimal {
  std::array<std::uint32_t, kMaxLimbs> limbs{};
  int count = 0;
};

void MultiplyBy(BigDecimal& number, std::uint32_t factor) {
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

std::uint32_t Power(std::uint32_t base, int exponent) {
  std::uint32_t result = 1;
  while (exponent-- > 0) result *= base;
  return result;
}

int CountDigits(std::uint64_t value) {
  int count = 1;
  while (value >= 10) {
    value /= 10;
    ++count;
  }
  return count;
}

std::uint64_t PowerOfTen(int exponent) {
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
  BigDecimal exact;
  exact.limbs[0] = mantissa % kLimbBase;
  exact.limbs[1] = mantissa / kLimbBase;
  exact.count = exact.limbs[1] != 0 ? 2 : 1;
  int decimalExponent = 0;
  if (binaryExponent >= 0) {
    for (int left = binaryExponent; left > 0; left -= kTwoPowerExponent)
      MultiplyBy(exact, Power(2, std::min(left, kTwoPowerExponent)));
  } else {
    int left = -binaryExponent;
    for (; left >= kFivePowerExponent; left -= kFivePowerExponent) MultiplyBy(exact, kFivePowerStep);
    MultiplyBy(exact, Power(5, left));
    decimalExponent = binaryExponent;
  }

  // The first 17 digits, most significant first, and whether any follow.
  std::array<int, kWideDigits + 1> leading{};
  int taken = 0;
  int total = 0;
  for (int limb = exact.count - 1; limb >= 0; --limb) {
    std::uint32_t digits = exact.limbs[limb];
    int width = limb == exact.count - 1 ? CountDigits(digits) : kLimbDigits;
    std::uint32_t scale = Power(10, width - 1);
    for (int i = 0; i < width; ++i) {
      if (taken <= kWideDigits) leading[taken++] = static_cast<int>(digits / scale);
      digits %= scale;
      scale /= 10;
      ++total;
    }
  }

  Decimal result;
  const int kept = std::min(total, kWideDigits);
  for (int i = 0; i < kept; ++i) result.digits = result.digits * 10 + leading[i];
  result.exponent = decimalExponent + total - kept;
  // Half up: the digit after the 16th decides alone, whatever follows it.
  if (total > kWideDigits && leading[kWideDigits] >= 5) ++result.digits;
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

std::string FixedBody(const std::string& digits, int exponent) {
  const int count = static_cast<int>(digits.size());
  const int before = exponent + count;  // digits before the point
  if (before <= 0) return "." + std::string(static_cast<std::size_t>(-before), '0') + digits;
  if (before >= count) return digits + std::string(static_cast<std::size_t>(before - count), '0');
  return digits.substr(0, static_cast<std::size_t>(before)) + "." +
         digits.substr(static_cast<std::size_t>(before));
}

std::string ExponentBody(const std::string& digits, int exponent) {
  std::string body = digits.substr(0, 1);
  if (digits.size() > 1) body += "." + digits.substr(1);
  const int shown = exponent + static_cast<int>(digits.size()) - 1;
  body += shown < 0 ? "E-" : "E+";
  const int magnitude = std::abs(shown);  // at most 45 for a single
  body += static_cast<char>('0' + magnitude / 10);
  body += static_cast<char>('0' + magnitude % 10);
  return body;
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
  std::string text(1, std::signbit(value) ? '-' : ' ');
  Decimal number = WideDigitString(value);
  RoundToShownDigits(number);
  const std::string digits = std::to_string(number.digits);
  const int count = static_cast<int>(digits.size());
  if (std::abs(number.exponent) <= kFixedLimit && number.exponent + count <= kFixedLimit)
    text += FixedBody(digits, number.exponent);
  else
    text += ExponentBody(digits, number.exponent);
  return text;
}

std::string DataText(float value) {
  std::string text = NumberText(value);
  if (text[0] == ' ') text.erase(0, 1);
  return text;
}

std::string PrintForm(float value) { return NumberText(value) + ' '; }
std::string PrintForm(std::int16_t value) { return NumberText(value) + ' '; }

}  // namespace screen
