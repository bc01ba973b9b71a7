// The window platform as a program starts and ends it: the window, the
// console, the bell and SDL itself.
#pragma once

#include <string>

namespace host::window {

// Opens the window, sets up the console and the bell, and installs the
// window host. False when no window can be opened; SDL is closed again then.
bool OpenWindowSession();

// Flushes the console and closes the bell, the window and SDL.
void CloseWindowSession();

}  // namespace host::window

namespace host::window {

// The open window's size, "W by H" (a recording notes it).
std::string WindowSizeText();

}  // namespace host::window
