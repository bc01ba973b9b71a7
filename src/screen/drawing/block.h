// Capture of a screen rectangle into a block buffer and placement of a block
// back on the screen. The block layout is also the start of every image file.
#pragma once

#include <cstdint>
#include <span>

namespace screen {

constexpr std::size_t kBlockHeaderBytes = 4;

// Action codes of PlaceBlock.
enum class BlockAction : std::uint8_t { Or = 0, And = 1, Complement = 2, Replace = 3, Xor = 4 };

// The size in bytes of a w by h block.
std::size_t BlockSize(int width, int height);

// The width and height that a block's header gives; 0 by 0 when the buffer is
// shorter than the header.
struct BlockDimensions {
  int width = 0;
  int height = 0;
};
BlockDimensions ReadBlockHeader(std::span<const std::uint8_t> buffer);

// Corners in either order, both included. Raises error 5 when the buffer is
// too small, or when a side would exceed 65535 (what the header can hold);
// bytes beyond the block are not touched. Pixels of the rectangle that lie
// off the picture are captured as attribute 0.
void CaptureBlock(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
                  std::span<std::uint8_t> buffer);

// Raises error 5 when the block does not lie wholly on the screen, has a zero
// width or height, or asks for more bytes than the buffer holds (nothing past
// the buffer is read), and for an action code other than the five.
void PlaceBlock(std::int16_t x, std::int16_t y, std::span<const std::uint8_t> buffer,
                BlockAction action);

}  // namespace screen
