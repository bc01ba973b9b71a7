#include "window_session.h"

#include <SDL.h>

#include "bell.h"
#include "console.h"
#include "window.h"
#include "window_host.h"

namespace host::window {

bool OpenWindowSession() {
  if (!OpenWindow({})) {
    SDL_Quit();
    return false;
  }
  SetUpConsole();
  OpenBell();
  host::Install(WindowHost());
  return true;
}

void CloseWindowSession() {
  FlushConsole();
  CloseBell();
  CloseWindow();
  SDL_Quit();
}

}  // namespace host::window

namespace host::window {

std::string WindowSizeText() {
  int width = 0, height = 0;
  SDL_GetWindowSize(ShownWindow(), &width, &height);
  return std::to_string(width) + " by " + std::to_string(height);
}

}  // namespace host::window
