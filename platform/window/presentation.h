// How the display is shown in a window, apart from SDL: the picture is
// scaled to the window by the scale mode (scaling/), bordered in the border
// colour, and after a change only the window pixels of the changed part are
// drawn again.
#pragma once

#include <cstdint>

#include "scaling/scale_mode.h"
#include "scaling/shown_area.h"
#include "screen/display/display.h"

namespace host::window {

// The shape of the display the picture was made for, and the window size that
// shows it at one screen pixel per picture column.
constexpr int kShapeWidth = scaling::kShapeWidth;
constexpr int kShapeHeight = scaling::kShapeHeight;

// The largest whole multiple of 640 by 480 that fits a screen, at least 1.
int WindowScale(int screenWidth, int screenHeight);

// A pixel as the window's canvas holds it: 0x00RRGGBB.
std::uint32_t PackedRgb(screen::ColourValue value);

}  // namespace host::window
