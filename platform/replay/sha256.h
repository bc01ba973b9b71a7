// SHA-256 (FIPS 180-4), for the sums a recorded script notes of the files in
// the folder and of the screen, and that a replay checks them against.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace host::replay {

struct Sha256 {
  std::array<std::uint32_t, 8> state{0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                     0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::array<std::uint8_t, 64> block{};
  std::size_t blockLength = 0;
  std::uint64_t totalBytes = 0;
};

void AddBytes(Sha256& sum, std::span<const std::uint8_t> bytes);
void AddBytes(Sha256& sum, std::string_view bytes);
// The 64 lower-case hexadecimal digits; the sum cannot take more bytes after.
std::string FinishHex(Sha256& sum);

std::string Sha256Hex(std::string_view bytes);

}  // namespace host::replay
