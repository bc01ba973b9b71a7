// The screen's sum as `expect-screen` states it, built from the layout model
// and the default palette's colour values, apart from the replay's own code.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "replay/sha256.h"
#include "support/layout_model.h"

namespace testing_replay {

// Bits 0, 1, 2 are blue, green and red at two thirds; bits 3, 4, 5 the same
// at one third.
inline std::array<std::uint8_t, 3> RgbOfValue(int value) {
  auto gun = [value](int high, int low) {
    return static_cast<std::uint8_t>(((value >> high) & 1) * 170 + ((value >> low) & 1) * 85);
  };
  return {gun(2, 5), gun(1, 4), gun(0, 3)};
}

constexpr std::array<int, 16> kDefaultPalette = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};

inline std::string ScreenSumModel(const testing_layout::Picture& picture,
                                  const std::array<int, 16>& palette = kDefaultPalette) {
  host::replay::Sha256 sum;
  for (screen::Attribute attribute : picture) {
    std::array<std::uint8_t, 3> rgb = RgbOfValue(palette[attribute]);
    host::replay::AddBytes(sum, rgb);
  }
  return host::replay::FinishHex(sum);
}

}  // namespace testing_replay
