// PNG files made and taken apart by the format's own rules, with zlib and
// without libpng: the signature, then chunks of a big-endian length, a type,
// the data and a CRC; the pixels deflated, each row after a filter byte.
#pragma once

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

namespace formats_testing {

using Bytes = std::vector<std::uint8_t>;

inline const Bytes kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

struct Chunk {
  std::string type;
  Bytes data;
};

inline void PutBigEndian(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
}

inline std::uint32_t BigEndian(const Bytes& bytes, std::size_t at) {
  return static_cast<std::uint32_t>(bytes[at]) << 24 | static_cast<std::uint32_t>(bytes[at + 1]) << 16 |
         static_cast<std::uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
}

inline Bytes PngOf(const std::vector<Chunk>& chunks) {
  Bytes png = kPngSignature;
  for (const Chunk& chunk : chunks) {
    PutBigEndian(png, static_cast<std::uint32_t>(chunk.data.size()));
    Bytes body(chunk.type.begin(), chunk.type.end());
    body.insert(body.end(), chunk.data.begin(), chunk.data.end());
    png.insert(png.end(), body.begin(), body.end());
    PutBigEndian(png, static_cast<std::uint32_t>(crc32(0, body.data(), static_cast<uInt>(body.size()))));
  }
  return png;
}

inline Chunk Ihdr(std::uint32_t width, std::uint32_t height, std::uint8_t bitDepth, std::uint8_t colourType) {
  Chunk chunk{"IHDR", {}};
  PutBigEndian(chunk.data, width);
  PutBigEndian(chunk.data, height);
  chunk.data.insert(chunk.data.end(), {bitDepth, colourType, 0, 0, 0});
  return chunk;
}

inline Bytes Deflated(const Bytes& raw) {
  uLongf size = compressBound(static_cast<uLong>(raw.size()));
  Bytes out(size);
  EXPECT_EQ(compress2(out.data(), &size, raw.data(), static_cast<uLong>(raw.size()), 9), Z_OK);
  out.resize(size);
  return out;
}

// The chunks in order; a wrong signature or CRC fails the test.
inline std::vector<Chunk> ChunksOf(const Bytes& png) {
  std::vector<Chunk> chunks;
  EXPECT_TRUE(png.size() >= 8 && Bytes(png.begin(), png.begin() + 8) == kPngSignature);
  for (std::size_t at = 8; at + 12 <= png.size();) {
    const std::uint32_t length = BigEndian(png, at);
    const Bytes body(png.begin() + static_cast<std::ptrdiff_t>(at + 4),
                     png.begin() + static_cast<std::ptrdiff_t>(at + 8 + length));
    EXPECT_EQ(BigEndian(png, at + 8 + length), crc32(0, body.data(), static_cast<uInt>(body.size())));
    chunks.push_back({std::string(body.begin(), body.begin() + 4), Bytes(body.begin() + 4, body.end())});
    at += 12 + length;
  }
  return chunks;
}

inline const Chunk* Find(const std::vector<Chunk>& chunks, const std::string& type) {
  for (const Chunk& chunk : chunks)
    if (chunk.type == type) return &chunk;
  return nullptr;
}

// The rows of the image data, each row's filter byte taken off; a filter
// other than none fails the test.
inline std::vector<Bytes> RowsOf(const std::vector<Chunk>& chunks, std::size_t rowBytes, std::size_t height) {
  Bytes deflated;
  for (const Chunk& chunk : chunks)
    if (chunk.type == "IDAT") deflated.insert(deflated.end(), chunk.data.begin(), chunk.data.end());
  Bytes raw((rowBytes + 1) * height);
  uLongf size = static_cast<uLongf>(raw.size());
  EXPECT_EQ(uncompress(raw.data(), &size, deflated.data(), static_cast<uLong>(deflated.size())), Z_OK);
  EXPECT_EQ(size, raw.size());
  std::vector<Bytes> rows;
  for (std::size_t y = 0; y < height; ++y) {
    const auto start = raw.begin() + static_cast<std::ptrdiff_t>(y * (rowBytes + 1));
    EXPECT_EQ(*start, 0) << "row " << y << " is filtered";
    rows.emplace_back(start + 1, start + 1 + static_cast<std::ptrdiff_t>(rowBytes));
  }
  return rows;
}

}  // namespace formats_testing
