// Arbitrary bytes as a block buffer for PlaceBlock in the graphics mode.
// Input: x (2 bytes, little-endian), y (2 bytes), the action code (1 byte),
// then the buffer. Refusals end in ProgramEnd, which is caught here; what
// must never happen is a read past the buffer, a crash or undefined
// behaviour, or a placement that returns although the block does not fit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "runtime/errors.h"
#include "screen/display/display.h"
#include "screen/drawing/block.h"
#include "support/test_host.h"

namespace {

constexpr std::size_t kPrefixBytes = 5;

std::int16_t ReadCoordinate(const std::uint8_t* at) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(at[0] | (at[1] << 8)));
}

bool FitsOnScreen(std::int16_t x, std::int16_t y, std::span<const std::uint8_t> buffer) {
  if (buffer.size() < screen::kBlockHeaderBytes) return false;
  const int w = buffer[0] | (buffer[1] << 8);
  const int h = buffer[2] | (buffer[3] << 8);
  return w >= 1 && h >= 1 && x >= 0 && y >= 0 && x + w <= screen::kPictureWidth && y + h <= screen::kPictureHeight &&
         screen::BlockSize(w, h) <= buffer.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    testing_host::InstallTestHost();
    testing_host::EnterGraphicsMode();
    return true;
  }();
  (void)ready;
  if (size < kPrefixBytes) return 0;
  testing_host::CurrentTestHost().console.clear();  // error reports would pile up

  const std::int16_t x = ReadCoordinate(data);
  const std::int16_t y = ReadCoordinate(data + 2);
  const auto action = static_cast<screen::BlockAction>(data[4]);
  const std::span<const std::uint8_t> buffer(data + kPrefixBytes, size - kPrefixBytes);
  try {
    screen::PlaceBlock(x, y, buffer, action);
  } catch (const runtime::ProgramEnd&) {
    return 0;
  }
  if (!FitsOnScreen(x, y, buffer) || data[4] > static_cast<std::uint8_t>(screen::BlockAction::Xor)) std::abort();
  return 0;
}
