/*
 * Keeps a second copy of the picture in step with the display's, so that a press's changes are
 * found by comparing only the pieces noted as written. KeepWholePicture must come first, since the
 * other functions index the copy without checking its size. Collecting then records the old side
 * of each differing lane and brings the copy up to date; exchanging swaps recorded lanes into both
 * pictures.
 */
#include "editor/picture_changes.h"

#include <algorithm>
#include <cstring>

namespace editor {
namespace {

using screen::Attribute;
using screen::DisplayState;

constexpr std::size_t kPiece = screen::kWrittenPiece;
static_assert(kPiece == kLane, "a change is one written piece");
static_assert(screen::kPixelCount / kLane <= 0x10000, "a lane's number is 2 bytes");

// Calls row(offset, pieces) for each row of the picture written since the
// last look, with the offset of its first pixel and a bit for each piece
// written, and forgets that they were written. Only the rows noted are read:
// a press writes a few.
template <typename Row>
void ForEachWrittenRow(Row row) {
  DisplayState& display = screen::Display();
  for (std::size_t word = 0; word < display.rowsWritten.size(); ++word) {
    std::uint64_t rows = display.rowsWritten[word];
    if (rows == 0) continue;
    display.rowsWritten[word] = 0;
    // Clearing the lowest set bit each turn visits the rows in rising order; bit 3 of word 1 is
    // row 64 + 3 = 67.
    for (; rows != 0; rows &= rows - 1) {
      const std::size_t y = 64 * word + static_cast<std::size_t>(__builtin_ctzll(rows));
      const std::uint64_t pieces = display.rowWritten[y];
      display.rowWritten[y] = 0;
      row(y * screen::kPictureWidth, pieces);
    }
  }
  display.rowNotes = 0;
}

bool SameLane(const Attribute* a, const Attribute* b) {
  std::uint64_t a0 = 0, a1 = 0, b0 = 0, b1 = 0;
  std::memcpy(&a0, a, 8);
  std::memcpy(&a1, a + 8, 8);
  std::memcpy(&b0, b, 8);
  std::memcpy(&b1, b + 8, 8);
  return ((a0 ^ b0) | (a1 ^ b1)) == 0;
}

}  // namespace

void KeepWholePicture(KeptPicture& kept) {
  DisplayState& display = screen::Display();
  kept.picture.assign(display.picture.begin(), display.picture.end());
  screen::ForgetWrittenPieces(display);
}

// Counts every lane of each noted row as changed; the cap holds the bound to one whole picture.
std::size_t MostChangeBytes() {
  constexpr std::size_t kMostOfARow = screen::kPictureWidth / kLane * kChangeBytes;
  return std::min<std::size_t>(screen::Display().rowNotes, screen::kPictureHeight) * kMostOfARow;
}

std::size_t CollectChanges(KeptPicture& kept, std::uint8_t* into) {
  const Attribute* now = screen::Display().picture.data();
  Attribute* was = kept.picture.data();
  std::uint8_t* out = into;
  ForEachWrittenRow([&](std::size_t row, std::uint64_t pieces) {
    for (; pieces != 0; pieces &= pieces - 1) {
      const std::size_t lane = row + static_cast<std::size_t>(__builtin_ctzll(pieces)) * kLane;
      // A piece may have been rewritten with the pixels it already had, which is no change.
      if (SameLane(now + lane, was + lane)) continue;
      const auto number = static_cast<std::uint16_t>(lane / kLane);
      std::memcpy(out, &number, 2);
      std::memcpy(out + 2, was + lane, kLane);
      // Must follow the copy into the change, which needs the old pixels this overwrites.
      std::memcpy(was + lane, now + lane, kLane);
      out += kChangeBytes;
    }
  });
  return static_cast<std::size_t>(out - into);
}

void ExchangeChanges(std::span<std::uint8_t> changes, KeptPicture& kept) {
  DisplayState& display = screen::Display();
  for (std::size_t at = 0; at + kChangeBytes <= changes.size(); at += kChangeBytes) {
    std::uint8_t* change = changes.data() + at;
    std::uint16_t number = 0;
    std::memcpy(&number, change, 2);
    const std::size_t lane = std::size_t{number} * kLane;
    // Holds the side to show while the change takes the kept one, so a second exchange of the same
    // bytes reverses the first.
    std::uint8_t side[kLane];
    std::memcpy(side, change + 2, kLane);
    std::memcpy(change + 2, &kept.picture[lane], kLane);
    std::memcpy(&kept.picture[lane], side, kLane);
    std::memcpy(&display.picture[lane], side, kLane);
  }
  display.changed = true;
}

}  // namespace editor
