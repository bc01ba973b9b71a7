// The history's copy of the picture and what a press changed in it. Only the
// pieces of the picture that the display noted as written since the last
// look are compared (screen::DisplayState::rowWritten), so a press costs what
// it wrote, not the whole picture.
//
// A change is a written piece of 16 pixels, a lane, that differs: its number
// (2 bytes) and the lane's 16 bytes as they are not shown now. A step holds
// one side only: undo and redo both exchange its lanes with the picture's, so
// each keeps the side the other puts back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "screen/display/display.h"

namespace editor {

constexpr std::size_t kLane = 16;
constexpr std::size_t kChangeBytes = 2 + kLane;

// The picture as the history last took it.
struct KeptPicture {
  std::vector<screen::Attribute> picture;
};

// Takes the whole picture and forgets what was noted as written.
void KeepWholePicture(KeptPicture& kept);

// The most bytes that CollectChanges can collect now.
std::size_t MostChangeBytes();

// Collects the lanes written since the last look that differ from the kept
// picture, as they were, into `into` (room for MostChangeBytes()), and takes
// them; returns the bytes collected.
std::size_t CollectChanges(KeptPicture& kept, std::uint8_t* into);

// Exchanges each lane of the changes with the picture's (and the kept
// picture's): the picture shows the other side, the changes keep this one.
void ExchangeChanges(std::span<std::uint8_t> changes, KeptPicture& kept);

}  // namespace editor
