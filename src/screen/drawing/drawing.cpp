// Box outlines. Single pixels are inline in drawing.h; flood fills live in
// flood_fill.cpp.
#include "screen/drawing/drawing.h"

#include <algorithm>
#include <cstring>

#include "screen/display/display.h"
#include "screen/drawing/drawing_rules.h"

namespace screen {
namespace {

// Orders the ends, then clips them to the picture. A span from -20 to -5 becomes left 0 and right
// -5, so nothing is drawn.
void DrawRow(int y, int xFrom, int xTo, Attribute attribute) {
  if (y < 0 || y >= kPictureHeight) return;
  const int left = std::max(std::min(xFrom, xTo), 0);
  const int right = std::min(std::max(xFrom, xTo), kPictureWidth - 1);
  if (left > right) return;
  DisplayState& display = Display();
  // A byte fill works because an attribute is one byte and a row's pixels are adjacent.
  std::memset(&PixelAt(display, left, y), attribute, static_cast<std::size_t>(right - left + 1));
  NotePixelsWritten(display, y, left, right);
  display.changed = true;
}

// Clips like DrawRow, but steps a whole picture row between pixels.
void DrawColumn(int x, int yFrom, int yTo, Attribute attribute) {
  if (x < 0 || x >= kPictureWidth) return;
  const int top = std::max(std::min(yFrom, yTo), 0);
  const int bottom = std::min(std::max(yFrom, yTo), kPictureHeight - 1);
  if (top > bottom) return;
  DisplayState& display = Display();
  for (int y = top; y <= bottom; ++y) PixelAt(display, x, y) = attribute;
  // Marks every piece of these rows although one pixel in each changed; the note may cover more
  // than was written, never less.
  NoteRowsWritten(display, top, bottom);
  display.changed = true;
}

}  // namespace

// The attribute is settled once, before the first side, with -1 tested ahead of the conversion.
// Each side is clipped by itself, so a box partly off the picture shows only the sides that cross
// it.
void DrawBox(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2, std::int16_t attribute) {
  drawing::RequireGraphicsMode();
  const Attribute a =
      attribute == kAttributeNotGiven ? Display().foreground : drawing::AttributeFromArgument(attribute);
  // Bottom, top, right, left; the corners are drawn twice.
  DrawRow(y2, x1, x2, a);
  DrawRow(y1, x1, x2, a);
  DrawColumn(x2, y1, y2, a);
  DrawColumn(x1, y1, y2, a);
}

// All four coordinates are converted before the integer overload checks the mode and draws.
void DrawBox(float x1, float y1, float x2, float y2, std::int16_t attribute) {
  const std::int16_t px1 = drawing::CoordinateFromSingle(x1);
  const std::int16_t py1 = drawing::CoordinateFromSingle(y1);
  const std::int16_t px2 = drawing::CoordinateFromSingle(x2);
  const std::int16_t py2 = drawing::CoordinateFromSingle(y2);
  DrawBox(px1, py1, px2, py2, attribute);
}

}  // namespace screen
