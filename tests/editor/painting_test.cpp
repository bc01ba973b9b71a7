/*
 * Paints grid cells through replay scripts and compares the final screen with a model built from
 * the start-up picture, the chosen colour's swatch and value, and the cells expected to change.
 * PaintCellModel also sets each cell's preview pixel, so every comparison covers the grid and the
 * preview together.
 */
#include <gtest/gtest.h>

#include "editor/replay_fixture.h"

using namespace testing_editor;
using testing_layout::StartupPicture;
using testing_picture::PicturesEqual;

namespace {
// The value shown equals the attribute only while the palette table is as at start-up, so no
// script here may step an arrow.
testing_layout::Picture SelectedPicture(int attribute) {
  testing_layout::Picture picture = StartupPicture();
  testing_layout::FillSwatch(picture, static_cast<screen::Attribute>(attribute));
  ShowValueModel(picture, attribute);
  return picture;
}
}  // namespace

TEST(Painting, ACellAnywhereInsideTakesTheColourAndThePreviewFollows) {
  // Presses at the centre, at a corner of the inside and at its far corner.
  std::string script = ClickStripBox(3) + Click(15, 20) + Click(21, 26) + Click(199, 214) + "dump end.bin\n";
  testing_layout::Picture expected = SelectedPicture(3);
  PaintCellModel(expected, 0, 0, 3);
  PaintCellModel(expected, 1, 1, 3);
  PaintCellModel(expected, 18, 19, 3);
  EXPECT_TRUE(PicturesEqual(expected, RunForDump(script).picture, "paint"));
}

// Outlines run at x = 10, 20 and so on, and at y = 15, 25 and so on; x 210 is also the region's
// bound.
TEST(Painting, APressOnAnOutlineDoesNothing) {
  std::string script =
      ClickStripBox(3) + Click(10, 20) + Click(20, 20) + Click(15, 25) + Click(210, 214) + "dump end.bin\n";
  EXPECT_TRUE(PicturesEqual(SelectedPicture(3), RunForDump(script).picture, "outline"));
}

TEST(Painting, ADragPaintsEveryCellCrossedOnePerPass) {
  std::string script = ClickStripBox(9) + "move 15 20\ndown\npass\nmove 25 20\npass\nmove 35 30\npass\n" +
                       "move 35 200\npass\nup\nmove 45 200\npass\ndump end.bin\n";
  testing_layout::Picture expected = SelectedPicture(10);
  // Row 18 follows row 1 with nothing between, since a pass paints only the point it reads. The
  // move to x 45 comes after the release and paints nothing.
  for (auto [i, j] : {std::pair{0, 0}, std::pair{1, 0}, std::pair{2, 1}, std::pair{2, 18}})
    PaintCellModel(expected, i, j, 10);
  EXPECT_TRUE(PicturesEqual(expected, RunForDump(script).picture, "drag"));
}

TEST(Painting, ThePreviewKeepsColumnsAndRowsApart) {
  // A cell off the diagonal shows at its own column and row of the preview.
  std::string script = ClickStripBox(12) + ClickCell(17, 2) + ClickStripBox(2) + ClickCell(2, 17) + ClickStripBox(0) +
                       ClickCell(2, 17) + "dump end.bin\n";
  testing_layout::Picture expected = SelectedPicture(0);
  // Cell 2, 17 was painted 2 and then 0, its start-up colour, so only the first cell remains.
  PaintCellModel(expected, 17, 2, 13);
  EXPECT_TRUE(PicturesEqual(expected, RunForDump(script).picture, "preview_order"));
}
