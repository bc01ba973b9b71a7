// The display shown on the page's canvas: the picture through the palette,
// scaled to the stage by the scale mode, drawn again only when the display
// has changed, and then only the part that looks different.
#pragma once

#include <string>

#include "stage.h"

namespace host::web {

void PresentDisplay();

// The next present draws the whole frame (a new run, a new canvas).
void ForgetShownFrame();

// The canvas's new size or mode: what is shown is drawn again for it at once.
void FitStage(const Stage& stage);
const Stage& CurrentStage();

// The size of the canvas ("1280 by 960"), which a recording notes as the window's.
std::string ShownSizeText();

}  // namespace host::web
