// The page's side of the web platform (library.js), as the platform calls it.
#pragma once

#include <cstdint>

extern "C" {

// Suspends the editor until the page has taken in the next input event.
void tarvik_page_wait_for_event();
// Suspends the editor until the user asks for a new run.
void tarvik_page_wait_for_restart();

// Shows the rectangle x, y, w, h of the RGBA frame of the canvas's size.
void tarvik_page_draw(const std::uint8_t* rgba, int width, int height, int x, int y, int w, int h);
void tarvik_page_set_border(int red, int green, int blue);
void tarvik_page_show_pointer(int visible);
void tarvik_page_ring_bell();

// Starts storing drive C: in the browser's storage when it has changed.
void tarvik_page_keep_drive();

// Tells the page what the run is doing (a RunPhase).
void tarvik_page_run_phase(int phase);

}
