// The geometry of the editor's screen: every area the handlers fill or print
// into. Attribute 7 draws every outline.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace editor {

constexpr std::int16_t kOutlineAttribute = 7;

struct Word {
  std::int16_t row, column;
  std::string_view text;
};

// The words of the layout, in the order they are printed.
constexpr std::array<Word, 9> kWords = {{
    {1, 2, "Tarvik Editor v1.0"},
    {1, 50, "Palette Editor"},
    {12, 50, "NEW"},
    {14, 50, "SAVE PALETTE"},
    {16, 50, "LOAD PALETTE"},
    {18, 50, "SAVE IMAGE"},
    {20, 50, "LOAD IMAGE"},
    {12, 37, "EXIT"},
    {17, 1, "Programmed by Halvestrandt"},
}};

// The image grid: 20 by 20 boxes of side 10 from (10,15); cell (i, j) has its
// centre at (15 + 10i, 20 + 10j).
constexpr float kGridLeft = 10, kGridTop = 15, kGridCells = 20, kCellSize = 10;
// The centres of the first and the last cell, which the grid loops visit.
constexpr float kFirstCentreX = kGridLeft + kCellSize / 2, kFirstCentreY = kGridTop + kCellSize / 2;
constexpr float kLastCentreX = kFirstCentreX + (kGridCells - 1) * kCellSize;
constexpr float kLastCentreY = kFirstCentreY + (kGridCells - 1) * kCellSize;

// A box outline by its corners, both included.
struct Frame {
  std::int16_t left, top, right, bottom;
};

// The preview: one pixel per cell, cell (i, j) at (226 + i, 16 + j).
constexpr std::int16_t kPreviewLeft = 226, kPreviewTop = 16;
constexpr std::int16_t kPreviewRight = 245, kPreviewBottom = 35;
constexpr Frame kPreviewFrame{kPreviewLeft - 1, kPreviewTop - 1, kPreviewRight + 1, kPreviewBottom + 1};

// The strip: 15 boxes of side 36 from (30,300); attribute 7 has no box.
constexpr float kStripLeft = 30, kStripTop = 300, kStripBoxes = 15, kStripBoxSize = 36;

// The centre of an attribute's box in the strip, where a press selects it
// (the outline attribute has none).
struct StripPoint {
  std::int16_t x, y;
};
constexpr StripPoint StripBoxCentre(std::int16_t attribute) {
  const int box = attribute < kOutlineAttribute ? attribute : attribute - 1;
  const int half = static_cast<int>(kStripBoxSize) / 2;
  return {static_cast<std::int16_t>(static_cast<int>(kStripLeft) + box * static_cast<int>(kStripBoxSize) + half),
          static_cast<std::int16_t>(static_cast<int>(kStripTop) + half)};
}

// The swatch: filled from a seed inside its frame.
constexpr Frame kSwatchFrame{400, 15, 500, 115};
constexpr std::int16_t kSwatchSeedX = 445, kSwatchSeedY = 65;

// The value field and the two arrows on text row 10.
constexpr std::int16_t kValueRow = 10, kValueColumn = 56;
constexpr std::int16_t kDecreaseArrowColumn = 51, kIncreaseArrowColumn = 63;
constexpr std::uint8_t kLeftTriangle = 17, kRightTriangle = 16;

// The file prompts use text row 19.
constexpr std::int16_t kPromptRow = 19;

}  // namespace editor
