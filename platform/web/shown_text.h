// The words the screen shows, for the page's live region: the text cells of
// the graphics screen read back through the character set.
#pragma once

#include <string>

#include "screen/display/display.h"

namespace host::web {

// The text of cells 1..lastColumn of a row (1..25) as UTF-8, blanks at the
// end dropped. A cell is read as the character whose glyph its set pixels
// form (text cells are drawn a glyph in one attribute on attribute 0); a cell
// no glyph matches, as a picture or the cursor mark, reads as a blank.
std::string ShownRowText(const screen::DisplayState& display, int row, int lastColumn = screen::kTextColumns);

}  // namespace host::web
