// How a single-precision value becomes an integer everywhere in the system:
// rounded to the nearest integer, halves to even; outside the integer's range
// error 6, "Overflow". No truncation, no saturation.
#pragma once

#include <cmath>
#include <cstdint>

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace numbers {

namespace single_to_integer {

// Every value that is not a whole number of small magnitude: halves and other
// fractions, large values, and those that overflow. Out of line.
[[gnu::cold]] std::int32_t RoundOther32(float value);
[[gnu::cold]] std::int16_t RoundOther16(float value);

// Whether the value is a whole number of magnitude below the limit, and which.
// The editor's positions, attributes and palette values all are; for them the
// conversion is a truncation checked by converting back, both exact.
inline bool IsSmallWholeNumber(float value, float limit, std::int32_t& whole) {
  if (!(std::fabs(value) < limit)) return false;  // also for a NaN
  whole = static_cast<std::int32_t>(value);
  return static_cast<float>(whole) == value;
}

}  // namespace single_to_integer

inline std::int32_t ToInteger32(float value) {
  std::int32_t whole;
#if defined(__SSE__)
  // The processor's truncation gives INT32_MIN for a NaN and for every value
  // beyond the 32-bit range, and that converts back to -2^31 only for -2^31
  // itself: the range needs no test of its own.
  whole = _mm_cvtt_ss2si(_mm_set_ss(value));
  if (static_cast<float>(whole) == value) return whole;
#else
  if (single_to_integer::IsSmallWholeNumber(value, 2147483648.0f, whole)) return whole;
#endif
  return single_to_integer::RoundOther32(value);
}

inline std::int16_t ToInteger16(float value) {
  std::int32_t whole;
  if (single_to_integer::IsSmallWholeNumber(value, 32768.0f, whole)) return static_cast<std::int16_t>(whole);
  return single_to_integer::RoundOther16(value);
}

}  // namespace numbers
