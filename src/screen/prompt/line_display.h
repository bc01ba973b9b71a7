// The line editor's picture on the screen: the line redrawn through the
// character engine after each change, and the cursor mark.
#pragma once

#include <cstdint>

#include "screen/prompt/line_buffer.h"

namespace screen {

constexpr std::uint8_t kOverwriteMark = 219;  // full block
constexpr std::uint8_t kInsertMark = 220;     // lower half block

// A cursor left just past column 80 goes at once to column 1 of the next row,
// where the byte at the edit position (a blank at the end of the line) is drawn.
void SettleCursor(const EditLine& line);

// Brings the screen up to date after a change; the text cursor stands on the
// cell of the change's old position and is left on the new one.
void ShowLineChange(const EditLine& line, const LineChange& change);

// Draws the mark over the cursor's cell by exclusive-or, so drawing it again
// takes it away. Only on the graphics screen.
void DrawCursorMark(std::uint8_t code);

// Row 25 is shown or hidden, with the text cursor kept where it was.
void ToggleKeyLabelLine();

}  // namespace screen
