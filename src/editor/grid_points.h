// The 400 places the grid loops visit, worked out once when the program is
// compiled: the loops walk the cell centres in single precision, column by
// column and top to bottom within a column, beside the preview's pixels, and
// their sums and conversions give the same places at every press.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "editor/layout.h"

namespace editor {

struct GridPoint {
  std::int16_t cellX, cellY;        // a cell's centre in the grid
  std::int16_t previewX, previewY;  // its pixel in the preview
};

constexpr std::size_t kGridPointCount = 400;

namespace grid_points {

// A coordinate the loops reach is a whole number, which converts exactly; a
// sum that came out otherwise stops the compiling here.
constexpr std::int16_t WholeCoordinate(float value) {
  const auto whole = static_cast<std::int32_t>(value);
  if (static_cast<float>(whole) != value) throw "a grid coordinate that is not a whole number";
  return static_cast<std::int16_t>(whole);
}

constexpr std::array<GridPoint, kGridPointCount> WalkGrid() {
  std::array<GridPoint, kGridPointCount> points{};
  std::size_t n = 0;
  float px = kPreviewLeft, py = kPreviewTop;
  for (float gx = kFirstCentreX; gx <= kLastCentreX; gx += kCellSize) {
    for (float gy = kFirstCentreY; gy <= kLastCentreY; gy += kCellSize) {
      if (n == kGridPointCount) throw "more grid places than cells";
      points[n++] = {WholeCoordinate(gx), WholeCoordinate(gy), WholeCoordinate(px), WholeCoordinate(py)};
      py = py + 1;
    }
    py = kPreviewTop;
    px = px + 1;
  }
  if (n != kGridPointCount) throw "fewer grid places than cells";
  return points;
}

}  // namespace grid_points

// Cell (i, j) is entry 20i + j.
constexpr std::array<GridPoint, kGridPointCount> kGridPoints = grid_points::WalkGrid();

}  // namespace editor
