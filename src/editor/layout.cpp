/*
 * Draws the editor's fixed screen from the constants in layout.h. SetUpScreen sets the mode first,
 * then puts down words, outlines and the value field, and DrawPaletteStrip outlines its boxes
 * through DrawGrid before filling them. The mouse tests keep their own numbers in kHitRegions, so
 * moving a clickable area means changing both.
 */
#include "editor/layout.h"

#include <string>

#include "editor/editor.h"
#include "numbers/single_to_integer.h"
#include "screen/display/display.h"
#include "screen/drawing/drawing.h"
#include "screen/text/text.h"

namespace editor {

void ClearStartupScreen() { screen::ClearScreen(); }

void ShowNoMouseMessage() { screen::PrintText("Mouse not found"); }

void ResetEditorPalette() { screen::ResetPalette(); }

// Neighbouring boxes share an edge. Each loop includes the last box's starting corner: with x0 10,
// nx 20 and size 10, lastX is 200 and that box ends at 210. A negative size reverses the tests.
void DrawGrid(float x0, float y0, float nx, float ny, float size) {
  float lastX = x0 + nx * size - size;
  float lastY = y0 + ny * size - size;
  // The columns are the outer loop.
  for (float x = x0; size >= 0 ? x <= lastX : x >= lastX; x += size)
    for (float y = y0; size >= 0 ? y <= lastY : y >= lastY; y += size)
      screen::DrawBox(x, y, x + size, y + size, kOutlineAttribute);
}

void DrawPaletteStrip(float x0, float y0) {
  DrawGrid(x0, y0, kStripBoxes, 1, kStripBoxSize);
  // Each box is filled from its centre, skipping the outline attribute.
  const float half = kStripBoxSize / 2;
  float attribute = 0;
  // The centres run from 48 to 552 in steps of 36; the next, 588, is past the limit of 570, so
  // fifteen boxes are filled.
  for (float x = x0 + half; x <= x0 + kStripBoxes * kStripBoxSize; x += kStripBoxSize) {
    screen::FloodFill(x, y0 + half, numbers::ToInteger16(attribute), kOutlineAttribute);
    attribute = attribute + 1;
    // The box after attribute 6 gets 8, so the last box gets 15.
    if (attribute == kOutlineAttribute) attribute = kOutlineAttribute + 1;
  }
}

namespace {
void DrawFrame(const Frame& frame) {
  screen::DrawBox(frame.left, frame.top, frame.right, frame.bottom, kOutlineAttribute);
}
}  // namespace

void SetUpScreen() {
  screen::SetGraphicsMode(screen::kGraphicsMode);
  screen::ClearScreen();
  screen::SetForeground(kOutlineAttribute);
  for (const Word& word : kWords) {
    screen::LocateCursor(word.row, word.column);
    screen::PrintText(word.text);
  }
  DrawGrid(kGridLeft, kGridTop, kGridCells, kGridCells, kCellSize);
  DrawPaletteStrip(kStripLeft, kStripTop);
  DrawFrame(kPreviewFrame);
  DrawFrame(kSwatchFrame);
  screen::LocateCursor(kValueRow, kIncreaseArrowColumn);
  screen::PrintText(std::string(1, static_cast<char>(kRightTriangle)));
  screen::LocateCursor(kValueRow, kDecreaseArrowColumn);
  screen::PrintText(std::string(1, static_cast<char>(kLeftTriangle)));
  // The value field starts at 0, whatever the current colour is.
  screen::LocateCursor(kValueRow, kValueColumn);
  screen::PrintNumber(std::int16_t{0});
}

}  // namespace editor
