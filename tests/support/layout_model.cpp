/*
 * Paints expected screens from fixed pixel and text-cell coordinates. StartupPicture begins with
 * every pixel 0 and lays words, grid, strip and frames over it; FillCell and FillSwatch colour the
 * insides without touching the lines around them.
 */
#include "support/layout_model.h"

#include "support/text_picture.h"

namespace testing_layout {

using testing_picture::FillRect;
using testing_picture::Outline;

void DrawText(Picture& picture, int row, int column, const std::string& text, screen::Attribute attribute) {
  testing_text::PaintText(picture, row, column, text, attribute);
}

// Grid lines lie at x 10 + 10i and y 15 + 10j, so cell (0, 0) covers x 11 to 19 and y 16 to 24.
void FillCell(Picture& picture, int i, int j, screen::Attribute attribute) {
  FillRect(picture, 11 + 10 * i, 16 + 10 * j, 19 + 10 * i, 24 + 10 * j, attribute);
}

void FillSwatch(Picture& picture, screen::Attribute attribute) { FillRect(picture, 401, 16, 499, 114, attribute); }

Picture StartupPicture() {
  Picture picture{};
  const struct {
    int row, column;
    const char* text;
  } words[] = {{1, 2, "Tarvik Editor v1.0"}, {1, 50, "Palette Editor"}, {12, 50, "NEW"},
               {14, 50, "SAVE PALETTE"},     {16, 50, "LOAD PALETTE"},  {18, 50, "SAVE IMAGE"},
               {20, 50, "LOAD IMAGE"},       {12, 37, "EXIT"},          {17, 1, "Programmed by Halvestrandt"}};
  for (const auto& word : words) DrawText(picture, word.row, word.column, word.text, 7);
  for (int n = 0; n <= 20; ++n) {
    FillRect(picture, 10 + 10 * n, 15, 10 + 10 * n, 215, 7);
    FillRect(picture, 10, 15 + 10 * n, 210, 15 + 10 * n, 7);
  }
  // Boxes stand 36 apart and are 37 wide, so neighbours share an edge: box 0 ends at x 66, where
  // box 1 begins.
  for (int k = 0; k < 15; ++k) {
    Outline(picture, 30 + 36 * k, 300, 66 + 36 * k, 336, 7);
    FillRect(picture, 31 + 36 * k, 301, 65 + 36 * k, 335, StripAttribute(k));
  }
  Outline(picture, 225, 15, 246, 36, 7);
  Outline(picture, 400, 15, 500, 115, 7);
  DrawText(picture, 10, 63, "\x10", 7);
  DrawText(picture, 10, 51, "\x11", 7);
  DrawText(picture, 10, 56, " 0 ", 7);
  return picture;
}

}  // namespace testing_layout
