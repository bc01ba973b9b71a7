// Pixels, box outlines and bordered fills on the picture of the graphics mode.
// Every point outside the picture is clipped silently; on the text screen every
// operation raises error 5.
#pragma once

#include <cstddef>
#include <cstdint>

#include "screen/display/display.h"
#include "screen/drawing/drawing_rules.h"

namespace screen {

// An attribute argument of -1 to DrawBox or FloodFill means "not given".
constexpr std::int16_t kAttributeNotGiven = -1;

// The single pixel operations are inline: the preview reads and plots 400
// pixels on every click.
inline void PlotPixel(std::int16_t x, std::int16_t y, std::int16_t attribute) {
  drawing::RequireGraphicsMode();
  if (!drawing::InsidePicture(x, y)) return;
  DisplayState& display = Display();
  PixelAt(display, x, y) = drawing::AttributeFromArgument(attribute);
  NotePixelWritten(display, x, y);
  display.changed = true;
}

inline void PlotPixel(float x, float y, std::int16_t attribute) {
  const std::int16_t px = drawing::CoordinateFromSingle(x);
  const std::int16_t py = drawing::CoordinateFromSingle(y);
  PlotPixel(px, py, attribute);
}

// For points the caller knows to lie inside the picture: no clipping.
inline void PlotPixelInside(std::int16_t x, std::int16_t y, std::int16_t attribute) {
  drawing::RequireGraphicsMode();
  DisplayState& display = Display();
  PixelAt(display, x, y) = drawing::AttributeFromArgument(attribute);
  NotePixelWritten(display, x, y);
  display.changed = true;
}

inline Attribute ReadPixelInside(std::int16_t x, std::int16_t y) {
  drawing::RequireGraphicsMode();
  return PixelAt(Display(), x, y);
}

// The attribute 0..15 at the point, or -1 outside the picture.
inline std::int16_t ReadPixel(std::int16_t x, std::int16_t y) {
  drawing::RequireGraphicsMode();
  if (!drawing::InsidePicture(x, y)) return -1;
  return PixelAt(Display(), x, y);
}

inline std::int16_t ReadPixel(float x, float y) {
  const std::int16_t px = drawing::CoordinateFromSingle(x);
  const std::int16_t py = drawing::CoordinateFromSingle(y);
  return ReadPixel(px, py);
}

void DrawBox(std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2,
             std::int16_t attribute = kAttributeNotGiven);
void DrawBox(float x1, float y1, float x2, float y2, std::int16_t attribute = kAttributeNotGiven);

void FloodFill(std::int16_t x, std::int16_t y, std::int16_t paint = kAttributeNotGiven,
               std::int16_t border = kAttributeNotGiven);
void FloodFill(float x, float y, std::int16_t paint = kAttributeNotGiven, std::int16_t border = kAttributeNotGiven);

// The working memory from which a fill takes the room of its queue of line
// extents (9 bytes an entry). One entry's bytes are held back; a room whose
// rest is under 18 bytes cannot start a fill, and an append that would fill
// the rest completely ends it: 27 bytes hold one entry, 36 two, the default
// 1819. Both raise error 7.
constexpr std::size_t kFillEntryBytes = 9;
constexpr std::size_t kDefaultFillRoomBytes = 16 * 1024;
void SetFillRoom(std::size_t bytes);  // tests use it to run out of room

// What the last fill did with its queue: entries appended, most held at once.
struct FillStatistics {
  std::size_t appended = 0;
  std::size_t mostHeld = 0;
};
FillStatistics LastFillStatistics();

}  // namespace screen
