// How a single-precision value becomes an integer everywhere in the system:
// rounded to the nearest integer, halves to even; outside the integer's range
// error 6, "Overflow". No truncation, no saturation.
#pragma once

#include <cstdint>

namespace screen {

std::int16_t ToInteger16(float value);
std::int32_t ToInteger32(float value);

}  // namespace screen
