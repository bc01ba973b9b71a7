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
