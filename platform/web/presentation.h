// The display shown on the page's canvas: the 640 by 350 picture through the
// palette, drawn again only when the display has changed, and then only the
// rows that look different.
#pragma once

namespace host::web {

void PresentDisplay();

// The next present draws the whole frame (a new run, a new canvas).
void ForgetShownFrame();

}  // namespace host::web
