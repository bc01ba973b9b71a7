// The rules that every drawing operation applies to its arguments before it
// touches the picture: the screen must be the graphics mode, attributes are
// cut to 4 bits, single-precision coordinates become 16-bit ones.
#pragma once

#include <cstdint>

#include "numbers/single_to_integer.h"
#include "runtime/errors.h"
#include "screen/display/display.h"

namespace screen::drawing {

constexpr std::uint8_t kHighestAttribute = kAttributeCount - 1;

inline void RequireGraphicsMode() {
  if (Display().kind != ScreenKind::Graphics) runtime::RaiseError(runtime::ErrorCode::IllegalFunctionCall);
}

// Only the low 8 bits count, and anything above 15 there draws as 15.
inline Attribute AttributeFromArgument(std::int16_t attribute) {
  const auto low = static_cast<std::uint8_t>(static_cast<std::uint16_t>(attribute) & 0xFF);
  return low > kHighestAttribute ? kHighestAttribute : low;
}

// The 32-bit integer of the value, of which only the low 16 bits are the
// coordinate: 100 and 100 + 65536 are the same point.
inline std::int16_t CoordinateFromSingle(float value) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(numbers::ToInteger32(value)));
}

inline bool InsidePicture(int x, int y) { return x >= 0 && x < kPictureWidth && y >= 0 && y < kPictureHeight; }

}  // namespace screen::drawing
