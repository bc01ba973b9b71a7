// What the text output's files share: the cursor's line feed and the item
// that PrintText and PrintNumber write.
#pragma once

#include <string_view>

namespace screen {

// The cursor one row down, keeping its column: from the last screen row or
// the window bottom it ends on the window bottom, which scrolls.
void LineFeed();

// What PrintText and PrintNumber share: the fit check, the item, a new line.
void PrintItem(std::string_view item);

}  // namespace screen
