// The display shown on the page's canvas: the 640 by 350 picture through the
// palette, drawn again only when the display has changed, and then only the
// rows that look different.
#pragma once

#include <string>

namespace host::web {

void PresentDisplay();

// The next present draws the whole frame (a new run, a new canvas).
void ForgetShownFrame();

// The scale the page last fitted the canvas to, and the size that gives it
// ("1280 by 960"), which a recording notes as the window's.
void NoteStageScale(int scale);
std::string ShownSizeText();

}  // namespace host::web
