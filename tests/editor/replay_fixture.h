// Helpers for driving the editor through tarvik-replay scripts.
#pragma once

#include <string>

#include "support/layout_model.h"
#include "support/replay_run.h"

namespace testing_editor {

// Points on the editor's screen that each region surely contains.
constexpr int kNewX = 400, kNewY = 160;
constexpr int kExitX = 300, kExitY = 160;
constexpr int kDecreaseX = 402, kIncreaseX = 498, kArrowY = 132;
constexpr int kSaveImageX = 420, kSaveImageY = 244;
constexpr int kLoadImageX = 420, kLoadImageY = 271;
constexpr int kSavePaletteX = 420, kSavePaletteY = 187;
constexpr int kLoadPaletteX = 420, kLoadPaletteY = 215;

inline std::string Click(int x, int y) { return "click " + std::to_string(x) + " " + std::to_string(y) + "\n"; }
inline std::string ClickStripBox(int k) { return Click(testing_layout::StripX(k), testing_layout::kStripY); }
inline std::string ClickCell(int i, int j) { return Click(testing_layout::CellX(i), testing_layout::CellY(j)); }

// Runs the script, expects the normal end, and returns the dump it wrote
// under the given name.
testing_replay::Dump RunForDump(const std::string& script, const std::string& dumpName = "end.bin");

// The preview pixel of cell (i, j) follows the cell.
void PaintCellModel(testing_layout::Picture& picture, int i, int j, screen::Attribute attribute);
// The value field after a selection or an arrow: " v " from column 56.
void ShowValueModel(testing_layout::Picture& picture, int value);

}  // namespace testing_editor
