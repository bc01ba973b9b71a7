// Capture of a screen rectangle into a block buffer and placement of a block
// back on the screen. The block layout is also the start of every image file.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "screen/display/display.h"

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

// A block apart from the screen: its sides and its pixels row by row from
// the top left.
struct UnpackedBlock {
  int width = 0;
  int height = 0;
  std::vector<Attribute> pixels;
};

// Writes a width by height block of the pixels (row by row, only bits 0..3
// of each counted) into the buffer: the header, then the rows. Raises error 5
// when a side is below 1 or above 65535, when the pixels are fewer than the
// block, or when the buffer is too small; bytes beyond the block are not
// touched.
void PackBlock(int width, int height, std::span<const Attribute> pixels, std::span<std::uint8_t> buffer);

// The block a buffer holds. Raises error 5 when the buffer is shorter than
// the header, the header gives a zero side, or the rows it asks for run past
// the buffer.
UnpackedBlock UnpackBlock(std::span<const std::uint8_t> buffer);

// Corners in either order, both included. Raises error 5 when the buffer is
// too small, or when a side would exceed 65535 (what the header can hold);
// bytes beyond the block are not touched. Pixels of the rectangle that lie
// off the picture are captured as attribute 0.
void CaptureBlock(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::span<std::uint8_t> buffer);

// Raises error 5 when the block does not lie wholly on the screen, has a zero
// width or height, or asks for more bytes than the buffer holds (nothing past
// the buffer is read), and for an action code other than the five.
void PlaceBlock(std::int16_t x, std::int16_t y, std::span<const std::uint8_t> buffer, BlockAction action);

}  // namespace screen
