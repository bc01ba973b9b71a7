// The editor's screen as its layout tables describe it, built independently
// of the editor's own drawing code.
#pragma once

#include <string>

#include "support/picture_compare.h"

namespace testing_layout {

using testing_picture::Picture;

// Draws text as the character cells show it: glyph pixels in the attribute,
// the rest of each cell in attribute 0.
void DrawText(Picture& picture, int row, int column, const std::string& text, screen::Attribute attribute);

// The cell (i, j) of the image grid, its 9 by 9 inside.
void FillCell(Picture& picture, int i, int j, screen::Attribute attribute);
void FillSwatch(Picture& picture, screen::Attribute attribute);

// The picture right after start-up or NEW: words, grid, strip, frames,
// arrows and the value field " 0 ".
Picture StartupPicture();

// The attribute of strip box k (0..14): 0..6, then 8..15.
inline screen::Attribute StripAttribute(int k) { return static_cast<screen::Attribute>(k < 7 ? k : k + 1); }
// A point inside strip box k, clear of its outline.
inline int StripX(int k) { return 48 + 36 * k; }
constexpr int kStripY = 318;
// The centre of grid cell (i, j).
inline int CellX(int i) { return 15 + 10 * i; }
inline int CellY(int j) { return 20 + 10 * j; }

}  // namespace testing_layout
