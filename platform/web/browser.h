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

// Whether the editor now waits for a key (a prompt, "Hit any key"), so that
// the page brings up a keyboard; told when it changes.
void tarvik_page_wants_keys(int wanted);
// What the screen now says in words (UTF-8): the prompt's question, the
// report of an error; told when it changes.
void tarvik_page_say(const char* words);
}
