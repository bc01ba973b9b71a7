#include "screen/text/text_cells.h"

#include "screen/display/cells.h"
#include "screen/display/display.h"

namespace screen {

void LineFeed() {
  DisplayState& display = Display();
  TextCursor& cursor = display.cursor;
  if (cursor.row == kTextRows) {
    // The fixed last row never scrolls: output there moves into the window.
    cursor.row = display.windowBottom;
    ScrollTextWindow();
  } else if (cursor.row == display.windowBottom) {
    ScrollTextWindow();
  } else {
    ++cursor.row;
  }
}

}  // namespace screen
