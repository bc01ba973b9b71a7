#include "editor/editor.h"
#include "editor/editor_state.h"
#include "editor/layout.h"
#include "mouse/mouse.h"
#include "numbers/single_to_integer.h"
#include "screen/drawing/drawing.h"

namespace editor {

void PaintCell() {
  const EditorState& state = State();
  std::int16_t x = state.MouseSample.x, y = state.MouseSample.y;
  mouse::MouseHide();
  if (screen::ReadPixel(x, y) == kOutlineAttribute) {
    mouse::MouseShow();
    return;
  }
  screen::FloodFill(x, y, numbers::ToInteger16(state.CurrentColour), kOutlineAttribute);
  mouse::MouseShow();
  RefreshPreview();
}

// Column by column, top to bottom within a column, so that preview column i
// and row j always show grid column i and row j.
void RefreshPreview() {
  mouse::MouseHide();
  float px = kPreviewLeft, py = kPreviewTop;
  for (float gx = kFirstCentreX; gx <= kLastCentreX; gx += kCellSize) {
    for (float gy = kFirstCentreY; gy <= kLastCentreY; gy += kCellSize) {
      float colour = screen::ReadPixel(gx, gy);
      screen::PlotPixel(px, py, numbers::ToInteger16(colour));
      py = py + 1;
    }
    py = kPreviewTop;
    px = px + 1;
  }
  mouse::MouseShow();
}

// The reverse copy, after a load; the caller keeps the pointer hidden.
void RepaintGrid() {
  float px = kPreviewLeft, py = kPreviewTop;
  for (float gx = kFirstCentreX; gx <= kLastCentreX; gx += kCellSize) {
    for (float gy = kFirstCentreY; gy <= kLastCentreY; gy += kCellSize) {
      float colour = screen::ReadPixel(px, py);
      screen::FloodFill(gx, gy, numbers::ToInteger16(colour), kOutlineAttribute);
      py = py + 1;
    }
    py = kPreviewTop;
    px = px + 1;
  }
}

}  // namespace editor
