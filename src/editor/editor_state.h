// The editor's one state record, alive from start to end of the program.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace editor {

struct MouseSampleRecord {
  std::int16_t left = 0;  // -1 while down
  std::int16_t right = 0;
  std::int16_t x = 0;
  std::int16_t y = 0;
};

constexpr float kLatchSet = 255;
constexpr float kLatchClear = 0;

// Positions in the editor's data area are counted so that BlockBuffer begins
// at 122; image files record that offset.
constexpr std::uint16_t kBlockBufferOffset = 122;
constexpr std::size_t kBlockBufferBytes = 1604;  // 401 single-precision elements
constexpr std::size_t kImageDataBytes = 400;     // what an image file carries

struct EditorState {
  std::string MouseRoutine;
  std::array<float, 16> PaletteTable{};
  float CurrentColour = 0;
  float ClickLatch = kLatchClear;
  MouseSampleRecord MouseSample{};
  // Only ever used as bytes: captured blocks and image file data.
  std::array<std::uint8_t, kBlockBufferBytes> BlockBuffer{};
  std::string ImageFileName;
  std::string PaletteFileName;
};

EditorState& State();

// Files a program opens once the editor has started, before the first pass,
// each as LOAD IMAGE or LOAD PALETTE of the name would (a failure ends the
// run with LOAD's report). An empty name opens nothing.
struct StartFiles {
  std::string image;
  std::string palette;
  // The names are host paths, taken as they stand, not names on drive C:
  // (files kept outside the drive).
  bool hostPaths = false;
};

// Runs the whole program on the installed host; returns the exit code.
int RunEditor(const StartFiles& start = {});

}  // namespace editor
