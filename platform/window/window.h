// The window that shows the display. It draws into the window's own surface
// in memory (a 640 by 350 picture needs no GPU, and a GPU renderer on a
// machine without one falls back to a software GL rasteriser that costs far
// more memory), and after a change sends the system only the changed part.
#pragma once

#include "presentation.h"

struct SDL_Window;

namespace host::window {

constexpr const char* kWindowTitle = "Tarvik";
// Below this size letters break and lines of the layout are lost.
constexpr int kSmallestWidth = 640;
constexpr int kSmallestHeight = 480;

struct WindowOptions {
  // SDL's offscreen and dummy video drivers show nothing to anyone, so they
  // count as no display unless a benchmark or test asks for them (or the
  // SDL_VIDEODRIVER variable names them).
  bool allowHeadless = false;
};

// Opens the window and shows the display in it; false when there is no
// display to open (nothing is left open then).
bool OpenWindow(const WindowOptions& options);
void CloseWindow();

// Draws what has changed on the display since it was last shown (or all of
// it when the window asked for that), and shows it; does nothing otherwise.
void PresentDisplay();
// The whole window must be drawn again (exposed, resized).
void RequestRedraw();
// How the picture is scaled to the window (sharp unless told); for the
// whole run, remembered nowhere.
void SetScaleMode(scaling::ScaleMode mode);

void ToggleFullScreen();
void SetWindowTitle(const char* title);
void SetPointerVisible(bool visible);

// A point of the window, in the coordinates of its mouse events, as a point
// of the picture.
scaling::PicturePoint WindowPointToPicture(int windowX, int windowY);

// The open window (tests and benchmarks resize it and read what it shows).
SDL_Window* ShownWindow();

}  // namespace host::window
