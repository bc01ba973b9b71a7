// The editor's one state record, alive from start to end of the program.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "editor/last_save_or_load.h"
#include "files/image_file.h"

namespace editor {

struct MouseSampleRecord {
  std::int16_t left = 0;  // -1 while down
  std::int16_t right = 0;
  std::int16_t x = 0;
  std::int16_t y = 0;
};

constexpr float kLatchSet = 255;
constexpr float kLatchClear = 0;

// The fields keep the names the editor's program text gives its variables,
// hence their mixed case.
struct EditorState {
  std::string MouseRoutine;
  std::array<float, 16> PaletteTable{};
  float CurrentColour = 0;
  float ClickLatch = kLatchClear;
  MouseSampleRecord MouseSample{};
  // Only ever used as bytes: captured blocks and image file data.
  std::array<std::uint8_t, files::kBlockBufferBytes> BlockBuffer{};
  std::string ImageFileName;
  std::string PaletteFileName;
  // Not one of the program's variables: whether every preview pixel is known
  // to show its cell's centre, so that a press need refresh only its own
  // cell. A load can leave a pixel the cell did not take (a cell of the
  // outline attribute takes no fill); the next press then refreshes all.
  bool PreviewFollowsGrid = false;
  // Not one of the program's variables either: what the last save or load
  // of each kind left, against which the work is unsaved.
  editor::LastSaveOrLoad LastSaveOrLoad;
};

EditorState& State();

}  // namespace editor
