/*
 * Sums bytes with SHA-256, taken in pieces of any size. AddBytes gathers them in the block of a
 * Sha256 and hands each full block to Compress, which folds it into the eight state words.
 * FinishHex pads what is left, compresses it and writes the state out as text. It changes the
 * state it reads, so it may run once per Sha256, after the last AddBytes; Sha256Hex does the whole
 * sequence for bytes already at hand.
 */
#include "sha256.h"

#include <algorithm>

namespace host::replay {
namespace {

constexpr std::array<std::uint32_t, 64> kRoundConstants = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

// n must be 1 to 31: at 0 the left shift would be by 32, which is undefined.
constexpr std::uint32_t RotateRight(std::uint32_t x, int n) { return (x >> n) | (x << (32 - n)); }

// Reads all 64 bytes whatever blockLength says; the caller fills the block first and resets the
// length after.
void Compress(Sha256& sum) {
  std::array<std::uint32_t, 64> w{};
  // Big-endian whatever the host: bytes 61 62 63 80 give 0x61626380.
  for (std::size_t i = 0; i < 16; ++i)
    w[i] = std::uint32_t{sum.block[i * 4]} << 24 | std::uint32_t{sum.block[i * 4 + 1]} << 16 |
           std::uint32_t{sum.block[i * 4 + 2]} << 8 | std::uint32_t{sum.block[i * 4 + 3]};
  for (std::size_t i = 16; i < 64; ++i) {
    std::uint32_t s0 = RotateRight(w[i - 15], 7) ^ RotateRight(w[i - 15], 18) ^ (w[i - 15] >> 3);
    std::uint32_t s1 = RotateRight(w[i - 2], 17) ^ RotateRight(w[i - 2], 19) ^ (w[i - 2] >> 10);
    w[i] = w[i - 16] + s0 + w[i - 7] + s1;
  }
  // Copies, not references: sum.state must keep its old values for the addition at the end.
  auto [a, b, c, d, e, f, g, h] = sum.state;
  for (std::size_t i = 0; i < 64; ++i) {
    std::uint32_t s1 = RotateRight(e, 6) ^ RotateRight(e, 11) ^ RotateRight(e, 25);
    std::uint32_t choice = (e & f) ^ (~e & g);
    std::uint32_t t1 = h + s1 + choice + kRoundConstants[i] + w[i];
    std::uint32_t s0 = RotateRight(a, 2) ^ RotateRight(a, 13) ^ RotateRight(a, 22);
    std::uint32_t majority = (a & b) ^ (a & c) ^ (b & c);
    std::uint32_t t2 = s0 + majority;
    h = g;
    g = f;
    f = e;
    e = d + t1;
    d = c;
    c = b;
    b = a;
    a = t1 + t2;
  }
  const std::array<std::uint32_t, 8> added{a, b, c, d, e, f, g, h};
  for (std::size_t i = 0; i < 8; ++i) sum.state[i] += added[i];
}

}  // namespace

void AddBytes(Sha256& sum, std::span<const std::uint8_t> bytes) {
  sum.totalBytes += bytes.size();
  for (std::uint8_t byte : bytes) {
    sum.block[sum.blockLength++] = byte;
    // Emptying a full block at once keeps blockLength below 64 between calls, so FinishHex has
    // room for its 0x80.
    if (sum.blockLength == sum.block.size()) {
      Compress(sum);
      sum.blockLength = 0;
    }
  }
}

void AddBytes(Sha256& sum, std::string_view bytes) {
  AddBytes(sum, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

std::string FinishHex(Sha256& sum) {
  const std::uint64_t bits = sum.totalBytes * 8;
  // The message is padded with a 1 bit, zeros, and its length in bits as a
  // 64-bit big-endian number, to a whole number of blocks.
  sum.block[sum.blockLength++] = 0x80;
  // The length needs the last 8 bytes. A 55-byte tail reaches 56 with the 0x80 and fits; a 56-byte
  // tail reaches 57 and takes a second block.
  if (sum.blockLength > 56) {
    std::fill(sum.block.begin() + static_cast<std::ptrdiff_t>(sum.blockLength), sum.block.end(), 0);
    Compress(sum);
    sum.blockLength = 0;
  }
  std::fill(sum.block.begin() + static_cast<std::ptrdiff_t>(sum.blockLength), sum.block.begin() + 56, 0);
  for (int i = 0; i < 8; ++i)
    sum.block[static_cast<std::size_t>(56 + i)] = static_cast<std::uint8_t>(bits >> (56 - 8 * i));
  Compress(sum);
  constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  // High digit first, leading zeros kept: 0x0000001f gives "0000001f".
  for (std::uint32_t word : sum.state)
    for (int shift = 28; shift >= 0; shift -= 4) hex += kDigits[(word >> shift) & 0xF];
  return hex;
}

std::string Sha256Hex(std::string_view bytes) {
  Sha256 sum;
  AddBytes(sum, bytes);
  return FinishHex(sum);
}

}  // namespace host::replay
