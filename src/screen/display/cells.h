// The cells of the text grid on whichever screen is shown: in the graphics
// mode a cell is 8 by 14 pixels of the picture, on the start-up text screen
// one character code with its attribute. Shared by the text output, the
// console teletype, the prompt and the key-label line.
#pragma once

#include <string_view>

namespace screen {

// Draws the glyphs of `codes` into the cells from (row, column) rightwards,
// all on that row: each whole cell replaced, glyph pixels in the foreground
// attribute and the rest in attribute 0. On the text screen the codes are
// stored with light grey on black.
void DrawCells(int row, int column, std::string_view codes);

// Every cell of rows first..last blank: attribute 0 in the graphics mode,
// blanks in light grey on black on the text screen.
void BlankRows(int firstRow, int lastRow);

// Moves the rows of the text window below its top up by one row and blanks
// its bottom row; the rows outside the window keep what they show.
void ScrollTextWindow();

// The row-25 line of function-key labels, drawn or cleared by the flag in the
// display state (used by Ctrl-T at a prompt, by ClearScreen and by form feed).
void DrawKeyLabelLine();

}  // namespace screen
