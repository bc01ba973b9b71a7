#include "editor/editor.h"
#include "editor/editor_state.h"
#include "editor/grid_points.h"
#include "editor/layout.h"
#include "mouse/mouse.h"
#include "numbers/single_to_integer.h"
#include "screen/drawing/drawing.h"

namespace editor {

namespace {

// The cell whose inside holds a point of the grid off its outlines.
std::size_t CellIndexOf(std::int16_t x, std::int16_t y) {
  const int i = (x - static_cast<int>(kGridLeft)) / static_cast<int>(kCellSize);
  const int j = (y - static_cast<int>(kGridTop)) / static_cast<int>(kCellSize);
  return static_cast<std::size_t>(i * static_cast<int>(kGridCells) + j);
}

// One preview pixel from its cell, the pointer hidden as for the whole.
void RefreshPreviewPoint(const GridPoint& point) {
  mouse::MouseHide();
  screen::PlotPixelInside(point.previewX, point.previewY, screen::ReadPixelInside(point.cellX, point.cellY));
  mouse::MouseShow();
}

}  // namespace

// A press inside the grid is on an outline or inside one cell; a fill cannot
// cross the outlines, so that cell's preview pixel is the only one that can
// change, once the preview follows the grid.
void PaintCell() {
  EditorState& state = State();
  std::int16_t x = state.MouseSample.x, y = state.MouseSample.y;
  mouse::MouseHide();
  if (screen::ReadPixel(x, y) == kOutlineAttribute) {
    mouse::MouseShow();
    return;
  }
  screen::FloodFill(x, y, numbers::ToInteger16(state.CurrentColour), kOutlineAttribute);
  mouse::MouseShow();
  if (state.PreviewFollowsGrid) {
    RefreshPreviewPoint(kGridPoints[CellIndexOf(x, y)]);
    return;
  }
  RefreshPreview();
  state.PreviewFollowsGrid = true;
}

// Preview column i and row j always show grid column i and row j.
void RefreshPreview() {
  mouse::MouseHide();
  for (const GridPoint& point : kGridPoints)
    screen::PlotPixelInside(point.previewX, point.previewY, screen::ReadPixelInside(point.cellX, point.cellY));
  mouse::MouseShow();
}

bool PreviewShowsGrid() {
  for (const GridPoint& point : kGridPoints)
    if (screen::ReadPixelInside(point.previewX, point.previewY) != screen::ReadPixelInside(point.cellX, point.cellY))
      return false;
  return true;
}

// The reverse copy, after a load; the caller keeps the pointer hidden.
void RepaintGrid() {
  State().PreviewFollowsGrid = false;
  for (const GridPoint& point : kGridPoints)
    screen::FloodFill(point.cellX, point.cellY, screen::ReadPixelInside(point.previewX, point.previewY),
                      kOutlineAttribute);
}

}  // namespace editor
