// The grid loops' places, worked out when the editor is compiled, against the
// single-precision loop itself converting each coordinate at run time.
#include <gtest/gtest.h>

#include <cstddef>

#include "editor/grid_points.h"
#include "screen/drawing/drawing_rules.h"

namespace {

TEST(GridPoints, TheTableHoldsTheSinglePrecisionLoopsPlacesInItsOrder) {
  // The loop as the editor's program text has it: the centres 15..205 and
  // 20..210 in steps of 10, column by column, beside the preview from
  // (226, 16), a row further for each centre and a column for each column.
  std::size_t n = 0;
  float px = 226, py = 16;
  for (float gx = 15; gx <= 205; gx += 10) {
    for (float gy = 20; gy <= 210; gy += 10) {
      ASSERT_LT(n, editor::kGridPointCount);
      const editor::GridPoint& point = editor::kGridPoints[n];
      EXPECT_EQ(point.cellX, screen::drawing::CoordinateFromSingle(gx)) << n;
      EXPECT_EQ(point.cellY, screen::drawing::CoordinateFromSingle(gy)) << n;
      EXPECT_EQ(point.previewX, screen::drawing::CoordinateFromSingle(px)) << n;
      EXPECT_EQ(point.previewY, screen::drawing::CoordinateFromSingle(py)) << n;
      // Read and drawn without clipping: every place must lie in the picture.
      EXPECT_TRUE(screen::drawing::InsidePicture(point.cellX, point.cellY)) << n;
      EXPECT_TRUE(screen::drawing::InsidePicture(point.previewX, point.previewY)) << n;
      ++n;
      py = py + 1;
    }
    py = 16;
    px = px + 1;
  }
  EXPECT_EQ(n, editor::kGridPointCount);
}

}  // namespace
