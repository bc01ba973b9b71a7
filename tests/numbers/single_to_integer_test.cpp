#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>

#include "numbers/single_to_integer.h"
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
// clang-format off
const Rounding kRoundings[] = {
    {0.0f, 0},          {-0.0f, 0},          {0.5f, 0},          {1.5f, 2},
    {2.5f, 2},          {3.5f, 4},           {-0.5f, 0},         {-1.5f, -2},
    {-2.5f, -2},        {63.5f, 64},         {0.49999997f, 0},   {0.50000006f, 1},
    {1.4999999f, 1},    {-0.50000006f, -1},  {2.4f, 2},          {2.6f, 3},
    {-2.6f, -3},        {100.0f, 100},       {1e-45f, 0},        {8388607.5f, 8388608},
    {8388606.5f, 8388606}, {16777217.0f, 16777216}, {-32768.5f, -32768}, {32767.5f, 32768},
};
// clang-format on

TEST(SingleToInteger, RoundsToNearestWithHalvesToEven) {
  testing_host::InstallTestHost();
  for (const Rounding& row : kRoundings) {
    EXPECT_EQ(numbers::ToInteger32(row.value), row.expected) << row.value;
    if (row.expected >= -32768 && row.expected <= 32767) {
      EXPECT_EQ(numbers::ToInteger16(row.value), row.expected) << row.value;
    }
  }
}

struct RangeCase {
  float value;
  int end16;  // kReturned, or the error raised
  int end32;
};

const float kInfinity = std::numeric_limits<float>::infinity();
const float kNaN = std::numeric_limits<float>::quiet_NaN();

const RangeCase kRanges[] = {
    {32767.0f, kReturned, kReturned},       {32767.49f, kReturned, kReturned},
    {32767.5f, kOverflow, kReturned},  // rounds to 32768
    {32768.0f, kOverflow, kReturned},       {-32768.0f, kReturned, kReturned},
    {-32768.5f, kReturned, kReturned},  // rounds to -32768
    {-32768.51f, kOverflow, kReturned},     {-32769.0f, kOverflow, kReturned},
    {2147483520.0f, kOverflow, kReturned},   // the largest float below 2^31
    {2147483648.0f, kOverflow, kOverflow},   // 2^31
    {-2147483648.0f, kOverflow, kReturned},  // -2^31 exactly
    {-2147483904.0f, kOverflow, kOverflow},  // the next float below
    {1e30f, kOverflow, kOverflow},          {kInfinity, kOverflow, kOverflow},
    {-kInfinity, kOverflow, kOverflow},     {kNaN, kOverflow, kOverflow},
};

TEST(SingleToInteger, RaisesOverflowOutsideTheIntegersRangeAndNeverSaturates) {
  testing_host::InstallTestHost();
  for (const RangeCase& row : kRanges) {
    EXPECT_EQ(EndStateOf([&] { numbers::ToInteger16(row.value); }), row.end16) << row.value;
    EXPECT_EQ(EndStateOf([&] { numbers::ToInteger32(row.value); }), row.end32) << row.value;
  }
  EXPECT_EQ(numbers::ToInteger16(-32768.5f), -32768);
  EXPECT_EQ(numbers::ToInteger32(2147483520.0f), 2147483520);
  EXPECT_EQ(numbers::ToInteger32(-2147483648.0f), std::numeric_limits<std::int32_t>::min());
}

TEST(SingleToInteger, OverflowReportsItsMessage) {
  testing_host::TestHost& host = testing_host::InstallTestHost();
  EXPECT_EQ(EndStateOf([] { numbers::ToInteger16(40000.0f); }), kOverflow);
  EXPECT_NE(host.console.find("Overflow"), std::string::npos) << host.console;
}

// The rule as it reads, in double precision, where a single, its neighbours
// half a unit away and the integer limits are all exact: the nearest integer,
// and of two equally near the even one.
double NearestHalfToEven(float value) {
  const double exact = value;
  double nearest = std::floor(exact + 0.5);  // halves up
  if (nearest - exact == 0.5 && std::fmod(nearest, 2.0) != 0) nearest -= 1;
  return nearest;
}

struct Expected {
  int end;  // kReturned or kOverflow
  std::int32_t value;
};

template <typename Integer>
Expected ModelOf(float value) {
  if (std::isnan(value)) return {kOverflow, 0};
  const double nearest = NearestHalfToEven(value);
  if (nearest < std::numeric_limits<Integer>::min() || nearest > std::numeric_limits<Integer>::max()) {
    return {kOverflow, 0};
  }
  return {kReturned, static_cast<std::int32_t>(nearest)};
}

float SingleOfBits(std::uint32_t bits) {
  float value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

std::uint32_t BitsOf(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// Compares both conversions of one value with the model; reports the first
// mismatch only, so that a broken rule does not flood the log.
bool MatchesModel(float value) {
  const Expected e16 = ModelOf<std::int16_t>(value);
  const Expected e32 = ModelOf<std::int32_t>(value);
  std::int32_t got16 = 0, got32 = 0;
  const int end16 = EndStateOf([&] { got16 = numbers::ToInteger16(value); });
  const int end32 = EndStateOf([&] { got32 = numbers::ToInteger32(value); });
  const bool same = end16 == e16.end && end32 == e32.end && (end16 != kReturned || got16 == e16.value) &&
                    (end32 != kReturned || got32 == e32.value);
  EXPECT_TRUE(same) << "value " << value << " (bits 0x" << std::hex << BitsOf(value) << std::dec << "): 16-bit end "
                    << end16 << " value " << got16 << ", expected " << e16.end << " " << e16.value << "; 32-bit end "
                    << end32 << " value " << got32 << ", expected " << e32.end << " " << e32.value;
  return same;
}

// Every single from -1024 to 1024 down to a magnitude of 1/4 (below which all
// round to 0): every preview, grid and strip position, every coordinate of
// the picture, every attribute and palette value, with every fraction a
// single can hold there. Only values that return can lie here, so the check
// needs no unwinding and runs as a plain loop.
TEST(SingleToInteger, EverySingleOfTheEditorsRangeFollowsTheRule) {
  testing_host::InstallTestHost();
  const std::uint32_t first = BitsOf(0.25f), last = BitsOf(1024.0f);
  std::uint64_t mismatches = 0;
  for (std::uint32_t bits = first; bits <= last && mismatches == 0; ++bits) {
    for (const float value : {SingleOfBits(bits), -SingleOfBits(bits)}) {
      const double expected = NearestHalfToEven(value);
      if (numbers::ToInteger16(value) != expected || numbers::ToInteger32(value) != expected) {
        ++mismatches;
        MatchesModel(value);  // reports it
      }
      // The portable whole-number test, which a build without SSE uses for
      // 32-bit results: never a wrong number, only a pass to the general rule.
      std::int32_t whole;
      if (numbers::single_to_integer::IsSmallWholeNumber(value, 2147483648.0f, whole) && whole != expected) {
        ++mismatches;
        ADD_FAILURE() << "portable whole-number test of " << value << " gave " << whole;
      }
    }
  }
  EXPECT_EQ(mismatches, 0u);
}

// Beyond that range: the neighbourhoods where the rule's cases meet (the
// 16-bit limits, 2^23 where singles stop having fractions, 2^24, the 32-bit
// limits, zero and the denormals), then a sample of every bit pattern, NaNs and
// infinities included.
TEST(SingleToInteger, SinglesBeyondTheEditorsRangeFollowTheRule) {
  testing_host::TestHost& host = testing_host::InstallTestHost();
  constexpr std::uint32_t kAround = 4096;
  for (const float edge : {0.0f, 0.25f, 1024.0f, 32767.5f, 32768.0f, 32768.5f, 8388608.0f, 16777216.0f, 2147483648.0f,
                           std::numeric_limits<float>::max()}) {
    for (std::uint32_t k = 0; k <= 2 * kAround; ++k) {
      const std::uint32_t bits = BitsOf(edge) + k - std::min(kAround, BitsOf(edge));
      if (bits >= 0x7F800000u) break;  // past the finite singles
      for (const float value : {SingleOfBits(bits), -SingleOfBits(bits)}) {
        if (!MatchesModel(value)) return;
      }
    }
    host.console.clear();
  }
  std::mt19937 random(20240601);
  for (int i = 0; i < 200000; ++i) {
    const float value = SingleOfBits(static_cast<std::uint32_t>(random()));
    if (!MatchesModel(value)) return;
    std::int32_t whole;
    if (numbers::single_to_integer::IsSmallWholeNumber(value, 2147483648.0f, whole)) {
      ASSERT_EQ(whole, ModelOf<std::int32_t>(value).value) << value;
    }
    if (i % 10000 == 0) host.console.clear();
  }
}

// The rule holds whatever rounding mode the floating-point unit is left in.
TEST(SingleToInteger, DoesNotDependOnTheRoundingMode) {
  testing_host::InstallTestHost();
  const int saved = std::fegetround();
  for (const int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO, FE_TONEAREST}) {
    ASSERT_EQ(std::fesetround(mode), 0);
    for (const Rounding& row : kRoundings) {
      volatile float value = row.value;  // computed at run time, in this mode
      EXPECT_EQ(numbers::ToInteger32(value), row.expected) << row.value << " in mode " << mode;
    }
  }
  std::fesetround(saved);
}

}  // namespace
