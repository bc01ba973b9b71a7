/*
 * Checks the conversion of floats to 16-bit and 32-bit integers: the rounding, the limits of each
 * range and the overflow error beyond them. One table holds values with their integers, the other
 * holds values with the end state that EndStateOf reports for each width. A host is installed
 * first, because an overflow writes its message to the host's console.
 */
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "screen/numbers/single_to_integer.h"
#include "support/end_state.h"
#include "support/test_host.h"

using testing_end::EndStateOf;
using testing_end::kReturned;

namespace {

constexpr int kOverflow = 6;

struct Rounding {
  float value;
  std::int32_t expected;
};

// Rounded to the nearest integer, exact halves to the even neighbour.
const Rounding kRoundings[] = {
    {0.0f, 0},          {-0.0f, 0},          {0.5f, 0},          {1.5f, 2},
    {2.5f, 2},          {3.5f, 4},           {-0.5f, 0},         {-1.5f, -2},
    {-2.5f, -2},        {63.5f, 64},         {0.49999997f, 0},   {0.50000006f, 1},
    {1.4999999f, 1},    {-0.50000006f, -1},  {2.4f, 2},          {2.6f, 3},
    {-2.6f, -3},        {100.0f, 100},       {1e-45f, 0},        {8388607.5f, 8388608},
    {8388606.5f, 8388606}, {16777217.0f, 16777216}, {-32768.5f, -32768}, {32767.5f, 32768},
};

// The value 0.49999997 catches rounding done by adding 0.5 in float, where the sum itself would
// round up to 1.
TEST(SingleToInteger, RoundsToNearestWithHalvesToEven) {
  testing_host::InstallTestHost();
  for (const Rounding& row : kRoundings) {
    EXPECT_EQ(screen::ToInteger32(row.value), row.expected) << row.value;
    // The test is on the rounded result: -32768.5 still fits as -32768, while 32767.5 becomes
    // 32768 and is left to the range test.
    if (row.expected >= -32768 && row.expected <= 32767) {
      EXPECT_EQ(screen::ToInteger16(row.value), row.expected) << row.value;
    }
  }
}

struct RangeCase {
  float value;
  int end16;  // kReturned, or the error raised
  int end32;
};

const float kInfinity = std::numeric_limits<float>::infinity();
// NaN compares false with any limit, so a check that only looks for values too small or too large
// would let it pass.
const float kNaN = std::numeric_limits<float>::quiet_NaN();

const RangeCase kRanges[] = {
    {32767.0f, kReturned, kReturned},
    {32767.49f, kReturned, kReturned},
    {32767.5f, kOverflow, kReturned},  // rounds to 32768
    {32768.0f, kOverflow, kReturned},
    {-32768.0f, kReturned, kReturned},
    {-32768.5f, kReturned, kReturned},  // rounds to -32768
    {-32768.51f, kOverflow, kReturned},
    {-32769.0f, kOverflow, kReturned},
    {2147483520.0f, kOverflow, kReturned},   // the largest float below 2^31
    {2147483648.0f, kOverflow, kOverflow},   // 2^31
    {-2147483648.0f, kOverflow, kReturned},  // -2^31 exactly
    {-2147483904.0f, kOverflow, kOverflow},  // the next float below
    {1e30f, kOverflow, kOverflow},
    {kInfinity, kOverflow, kOverflow},
    {-kInfinity, kOverflow, kOverflow},
    {kNaN, kOverflow, kOverflow},
};

TEST(SingleToInteger, RaisesOverflowOutsideTheIntegersRangeAndNeverSaturates) {
  testing_host::InstallTestHost();
  for (const RangeCase& row : kRanges) {
    EXPECT_EQ(EndStateOf([&] { screen::ToInteger16(row.value); }), row.end16) << row.value;
    EXPECT_EQ(EndStateOf([&] { screen::ToInteger32(row.value); }), row.end32) << row.value;
  }
  // An end state alone would not reveal a clamped result, so values at the edges are compared too;
  // 2147483520 must not turn into 2147483647.
  EXPECT_EQ(screen::ToInteger16(-32768.5f), -32768);
  EXPECT_EQ(screen::ToInteger32(2147483520.0f), 2147483520);
  EXPECT_EQ(screen::ToInteger32(-2147483648.0f), std::numeric_limits<std::int32_t>::min());
}

TEST(SingleToInteger, OverflowReportsItsMessage) {
  testing_host::TestHost& host = testing_host::InstallTestHost();
  EXPECT_EQ(EndStateOf([] { screen::ToInteger16(40000.0f); }), kOverflow);
  EXPECT_NE(host.console.find("Overflow"), std::string::npos) << host.console;
}

}  // namespace
