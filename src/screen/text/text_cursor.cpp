// Placing the text cursor and the new line.
#include "runtime/errors.h"
#include "screen/display/display.h"
#include "screen/text/text.h"
#include "screen/text/text_cells.h"

namespace screen {

void LocateCursor(std::int16_t row, std::int16_t column) {
  // The cursor is kept in bytes: values beyond one are refused outright.
  if (row < 0 || row > 255 || column < 0 || column > 255) runtime::RaiseError(runtime::ErrorCode::IllegalFunctionCall);
  const DisplayState& display = Display();
  // Row 25 lies outside the window; it is reachable only while the key
  // labels do not occupy it.
  const bool rowInWindow = row >= display.windowTop && row <= display.windowBottom;
  const bool freeLastRow = row == kTextRows && !display.keyLabelLine;
  if (!rowInWindow && !freeLastRow) runtime::RaiseError(runtime::ErrorCode::IllegalFunctionCall);
  if (column < 1 || column > kTextColumns) runtime::RaiseError(runtime::ErrorCode::IllegalFunctionCall);
  Display().cursor = TextCursor{static_cast<std::uint8_t>(row), static_cast<std::uint8_t>(column)};
}

void NewLine() {
  Display().cursor.column = 1;
  LineFeed();
}

}  // namespace screen
