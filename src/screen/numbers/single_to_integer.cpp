#include "screen/numbers/single_to_integer.h"

#include <cmath>
#include <limits>

#include "runtime/errors.h"

namespace screen {
namespace {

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

template <typename Integer>
Integer ToInteger(float value) {
  const double rounded = RoundHalfToEven(value);
  // Written so that a NaN, which compares false with everything, is refused.
  if (!(rounded >= static_cast<double>(std::numeric_limits<Integer>::min()) &&
        rounded <= static_cast<double>(std::numeric_limits<Integer>::max()))) {
    runtime::RaiseError(runtime::ErrorCode::Overflow);
  }
  return static_cast<Integer>(rounded);
}

}  // namespace

std::int16_t ToInteger16(float value) { return ToInteger<std::int16_t>(value); }
std::int32_t ToInteger32(float value) { return ToInteger<std::int32_t>(value); }

}  // namespace screen
