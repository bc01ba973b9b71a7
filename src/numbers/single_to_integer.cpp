#include "numbers/single_to_integer.h"

#include <cmath>
#include <limits>

#include "runtime/errors.h"

namespace numbers::single_to_integer {
namespace {

// Below this magnitude a single's distance from its truncation is exact in
// single precision; from it on every single is a whole number.
constexpr float kFractionLimit = 8388608.0f;  // 2^23

// Rounds to the nearest integer, halves to the even one, independent of the
// floating-point rounding mode in force. Every float is exact as a double,
// and so is its distance from its floor, so no second rounding creeps in.
double RoundHalfToEven(float value) {
  const double exact = value;
  const double below = std::floor(exact);
  const double fraction = exact - below;
  if (fraction > 0.5) return below + 1;
  if (fraction < 0.5) return below;
  return std::fmod(below, 2.0) == 0 ? below : below + 1;
}

// The same rule for a magnitude below 2^23, in single precision: truncation
// and one subtraction, both exact, so just as free of the rounding mode.
std::int32_t RoundSmall(float value) {
  const auto whole = static_cast<std::int32_t>(value);       // towards zero
  const float fraction = value - static_cast<float>(whole);  // in (-1, 1)
  const bool odd = (whole & 1) != 0;
  if (fraction > 0.5f || (fraction == 0.5f && odd)) return whole + 1;
  if (fraction < -0.5f || (fraction == -0.5f && odd)) return whole - 1;
  return whole;
}

template <typename Integer>
Integer RoundOther(float value) {
  const double rounded = std::fabs(value) < kFractionLimit ? RoundSmall(value) : RoundHalfToEven(value);
  // Written so that a NaN, which compares false with everything, is refused.
  if (!(rounded >= static_cast<double>(std::numeric_limits<Integer>::min()) &&
        rounded <= static_cast<double>(std::numeric_limits<Integer>::max()))) {
    runtime::RaiseError(runtime::ErrorCode::Overflow);
  }
  return static_cast<Integer>(rounded);
}

}  // namespace

std::int32_t RoundOther32(float value) { return RoundOther<std::int32_t>(value); }
std::int16_t RoundOther16(float value) { return RoundOther<std::int16_t>(value); }

}  // namespace numbers::single_to_integer
