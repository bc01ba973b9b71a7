// The image file: a 7-byte header (marker 0xFD, segment, offset, length) and
// the data bytes of a memory range of the editor.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace files {

constexpr std::uint8_t kImageMarker = 0xFD;
constexpr std::size_t kImageHeaderBytes = 7;

// The editor's image files carry the start of its BlockBuffer. Positions in
// its data area are counted so that BlockBuffer begins at 122, and the files
// record that offset; a load goes into the whole buffer, so a length field
// above its size is refused.
constexpr std::uint16_t kBlockBufferOffset = 122;
constexpr std::size_t kBlockBufferBytes = 1604;  // 401 single-precision elements
constexpr std::size_t kImageDataBytes = 400;     // what SAVE IMAGE writes of it

// Writes the header and the bytes; offset is the position of the bytes in the
// editor's data area (122 for BlockBuffer), written into the header.
void SaveMemoryImage(std::string_view name, std::span<const std::uint8_t> bytes, std::uint16_t offset);

// Reads the header, then as many bytes as its length field gives into the
// destination from its first byte.
void LoadMemoryImage(std::string_view name, std::span<std::uint8_t> destination);

// The header fields of an image file as they were read.
struct ImageHeader {
  std::uint8_t marker = 0;
  std::uint16_t segment = 0;
  std::uint16_t offset = 0;
  std::uint16_t length = 0;
};

// The header's bytes, little-endian: marker, segment, offset, length.
ImageHeader ImageHeaderOf(std::span<const std::uint8_t, kImageHeaderBytes> bytes);
std::array<std::uint8_t, kImageHeaderBytes> ImageHeaderBytes(const ImageHeader& header);

// The whole file a save writes of the bytes at `offset`: the header, then the
// bytes.
std::vector<std::uint8_t> ImageFileBytes(std::span<const std::uint8_t> bytes, std::uint16_t offset);

// A file's bytes taken into the destination as a load takes them; "Bad file
// mode" when they are shorter than the header says or its length field is
// larger than the destination.
ImageHeader LoadImageBytes(std::span<const std::uint8_t> file, std::span<std::uint8_t> destination);

// The same two operations for a host path as another program names a file
// (the converter's command line): no name rules and no added extension. The
// load also gives back the header it read.
void SaveMemoryImageAtPath(std::string_view hostPath, std::span<const std::uint8_t> bytes, std::uint16_t offset);
ImageHeader LoadMemoryImageAtPath(std::string_view hostPath, std::span<std::uint8_t> destination);

}  // namespace files
