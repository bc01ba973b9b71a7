// Blocks: a rectangle of pixels stored by attribute bit. The layout, which is
// also the start of every image file:
//   bytes 0-1  width w in pixels, little-endian
//   bytes 2-3  height h in rows, little-endian
//   then h rows, each four bit-rows (attribute bits 1, 2, 4, 8 in that
//   order) of (w + 7) / 8 bytes, the leftmost pixel in the top bit.
#include "screen/drawing/block.h"

#include <algorithm>
#include <array>
#include <vector>

#include "runtime/errors.h"
#include "screen/display/display.h"
#include "screen/drawing/drawing_rules.h"

namespace screen {
namespace {

constexpr int kBitRowsPerRow = 4;  // one per attribute bit
constexpr int kPixelsPerByte = 8;
constexpr int kLargestSide = 0xFFFF;  // what the 16-bit header fields hold

[[noreturn]] void Refuse() { runtime::RaiseError(runtime::ErrorCode::IllegalFunctionCall); }

int BytesPerBitRow(int width) { return (width + kPixelsPerByte - 1) / kPixelsPerByte; }

void WriteHalfWord(std::uint8_t* at, int value) {
  at[0] = static_cast<std::uint8_t>(value & 0xFF);
  at[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

int ReadHalfWord(const std::uint8_t* at) { return at[0] | (at[1] << 8); }

// A capture rectangle may reach off the picture; what lies there is taken as
// attribute 0.
Attribute CapturedPixel(const DisplayState& display, int x, int y) {
  if (!drawing::InsidePicture(x, y)) return 0;
  return display.picture[static_cast<std::size_t>(y) * kPictureWidth + static_cast<std::size_t>(x)];
}

Attribute Combine(BlockAction action, Attribute screen, Attribute block) {
  switch (action) {
    case BlockAction::Or: return screen | block;
    case BlockAction::And: return screen & block;
    case BlockAction::Complement: return block ^ 0x0F;
    case BlockAction::Replace: return block;
    case BlockAction::Xor: return screen ^ block;
  }
  return block;  // not reached: PlaceBlock refuses other codes
}

bool KnownAction(BlockAction action) {
  return static_cast<std::uint8_t>(action) <= static_cast<std::uint8_t>(BlockAction::Xor);
}

}  // namespace

std::size_t BlockSize(int width, int height) {
  const auto w = static_cast<std::size_t>(std::max(width, 0));
  const auto h = static_cast<std::size_t>(std::max(height, 0));
  return kBlockHeaderBytes + h * kBitRowsPerRow * ((w + kPixelsPerByte - 1) / kPixelsPerByte);
}

BlockDimensions ReadBlockHeader(std::span<const std::uint8_t> buffer) {
  if (buffer.size() < kBlockHeaderBytes) return {};
  return {ReadHalfWord(buffer.data()), ReadHalfWord(buffer.data() + 2)};
}

namespace {

void WriteHeader(std::uint8_t* out, int width, int height) {
  WriteHalfWord(out, width);
  WriteHalfWord(out + 2, height);
}

// One row of the layout: four bit-rows, the leftmost pixel in the top bit.
// Returns the byte after it.
std::uint8_t* PackRow(const Attribute* row, int width, std::uint8_t* out) {
  const int bytesPerBitRow = BytesPerBitRow(width);
  for (int bit = 0; bit < kBitRowsPerRow; ++bit) {
    for (int byte = 0; byte < bytesPerBitRow; ++byte) {
      std::uint8_t packed = 0;
      for (int i = 0; i < kPixelsPerByte; ++i) {
        const int pixel = byte * kPixelsPerByte + i;
        if (pixel >= width) break;  // padding bits stay 0
        packed |= static_cast<std::uint8_t>(((row[pixel] >> bit) & 1) << (7 - i));
      }
      *out++ = packed;
    }
  }
  return out;
}

const std::uint8_t* UnpackRow(const std::uint8_t* in, int width, Attribute* row) {
  const int bytesPerBitRow = BytesPerBitRow(width);
  std::fill_n(row, width, Attribute{0});
  for (int bit = 0; bit < kBitRowsPerRow; ++bit) {
    for (int i = 0; i < width; ++i) {
      const int b = (in[i / kPixelsPerByte] >> (7 - i % kPixelsPerByte)) & 1;
      row[i] |= static_cast<Attribute>(b << bit);
    }
    in += bytesPerBitRow;
  }
  return in;
}

// The checks of UnpackBlock: the header is there, its sides are not zero and
// its rows lie inside the buffer.
BlockDimensions RequireWholeBlock(std::span<const std::uint8_t> buffer) {
  if (buffer.size() < kBlockHeaderBytes) Refuse();
  const BlockDimensions dimensions = ReadBlockHeader(buffer);
  if (dimensions.width < 1 || dimensions.height < 1) Refuse();
  // A header from a foreign file may ask for more rows than the buffer holds.
  if (BlockSize(dimensions.width, dimensions.height) > buffer.size()) Refuse();
  return dimensions;
}

}  // namespace

void PackBlock(int width, int height, std::span<const Attribute> pixels, std::span<std::uint8_t> buffer) {
  if (width < 1 || height < 1 || width > kLargestSide || height > kLargestSide) Refuse();
  if (pixels.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) Refuse();
  if (BlockSize(width, height) > buffer.size()) Refuse();
  WriteHeader(buffer.data(), width, height);
  std::uint8_t* out = buffer.data() + kBlockHeaderBytes;
  for (int y = 0; y < height; ++y) out = PackRow(pixels.data() + static_cast<std::size_t>(y) * width, width, out);
}

UnpackedBlock UnpackBlock(std::span<const std::uint8_t> buffer) {
  const auto [width, height] = RequireWholeBlock(buffer);
  UnpackedBlock block{width, height, std::vector<Attribute>(static_cast<std::size_t>(width) * height)};
  const std::uint8_t* in = buffer.data() + kBlockHeaderBytes;
  for (int y = 0; y < height; ++y) in = UnpackRow(in, width, block.pixels.data() + static_cast<std::size_t>(y) * width);
  return block;
}

// Capture and placement go row by row through the same packing, so that
// neither needs room for more than a row of pixels.
void CaptureBlock(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::span<std::uint8_t> buffer) {
  drawing::RequireGraphicsMode();
  const int left = std::min(x1, x2);
  const int right = std::max(x1, x2);
  const int top = std::min(y1, y2);
  const int bottom = std::max(y1, y2);
  const int width = right - left + 1;
  const int height = bottom - top + 1;
  // Corners 65536 apart give a side the header cannot record.
  if (width > kLargestSide || height > kLargestSide) Refuse();
  if (BlockSize(width, height) > buffer.size()) Refuse();

  const DisplayState& display = Display();
  // A rectangle may reach far off the picture; only such a row needs the heap.
  std::array<Attribute, kPictureWidth> pictureRow{};
  std::vector<Attribute> wideRow;
  if (width > kPictureWidth) wideRow.resize(static_cast<std::size_t>(width));
  Attribute* row = width > kPictureWidth ? wideRow.data() : pictureRow.data();
  WriteHeader(buffer.data(), width, height);
  std::uint8_t* out = buffer.data() + kBlockHeaderBytes;
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) row[x - left] = CapturedPixel(display, x, y);
    out = PackRow(row, width, out);
  }
}

void PlaceBlock(std::int16_t x, std::int16_t y, std::span<const std::uint8_t> buffer, BlockAction action) {
  drawing::RequireGraphicsMode();
  if (buffer.size() < kBlockHeaderBytes) Refuse();
  const auto [width, height] = ReadBlockHeader(buffer);
  if (width < 1 || height < 1 || x < 0 || y < 0 || x + width - 1 > kPictureWidth - 1 ||
      y + height - 1 > kPictureHeight - 1) {
    Refuse();
  }
  RequireWholeBlock(buffer);
  if (!KnownAction(action)) Refuse();

  DisplayState& display = Display();
  const std::uint8_t* in = buffer.data() + kBlockHeaderBytes;
  std::array<Attribute, kPictureWidth> rowAttributes{};  // the block lies on the picture
  for (int j = 0; j < height; ++j) {
    in = UnpackRow(in, width, rowAttributes.data());
    Attribute* row = &PixelAt(display, x, y + j);
    for (int i = 0; i < width; ++i) row[i] = Combine(action, row[i], rowAttributes[static_cast<std::size_t>(i)]);
  }
  NoteRowsWritten(display, y, y + height - 1);
  display.changed = true;
}

}  // namespace screen
