#include "window_session.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdio>

#include "bell.h"
#include "console.h"
#include "window.h"
#include "window_host.h"

namespace host::window {
namespace {

// A hangup (the terminal the program was started from closed) ends the run
// as SIGTERM does: SDL turns that into a close, which keeps unsaved work.
void HangUpAsTerminate(int) { kill(getpid(), SIGTERM); }

void CloseOnHangUp() {
  struct sigaction current {};
  if (sigaction(SIGHUP, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
      (current.sa_flags & SA_SIGINFO) != 0)
    return;  // ignored or handled already (nohup)
  struct sigaction handling {};
  handling.sa_handler = HangUpAsTerminate;
  sigemptyset(&handling.sa_mask);
  sigaction(SIGHUP, &handling, nullptr);
}

// Opens the window with the standard error silenced: the video drivers tried
// on the way (Wayland's client library, X) write their own lines there, which
// say nothing the program's one line does not.
bool OpenWindowQuietly() {
  std::fflush(stderr);
  int saved = dup(STDERR_FILENO);
  int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
  if (null >= 0) close(null);
  bool opened = OpenWindow({});
  if (saved >= 0) {
    std::fflush(stderr);
    dup2(saved, STDERR_FILENO);
    close(saved);
  }
  return opened;
}

}  // namespace

bool OpenWindowSession() {
  if (!OpenWindowQuietly()) {
    SDL_Quit();
    return false;
  }
  SetUpConsole();
  OpenBell();
  host::Install(WindowHost());
  CloseOnHangUp();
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
