// The screen's sum, as `expect-screen` and the recorder's end note give it.
#pragma once

#include <string>

namespace host::replay {

// SHA-256 of the screen as shown: 640 by 350 RGB pixels, row by row from the
// top left, 3 bytes each (red, green, blue), the bytes a screenshot decodes to.
std::string ScreenSum();

}  // namespace host::replay
