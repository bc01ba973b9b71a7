#include "console.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "screen/text/text.h"

namespace host::window {
namespace {
ConsoleKind console = ConsoleKind::Window;
bool muted = false;
}  // namespace

ConsoleKind ConsoleKindOf(int descriptor) {
  struct stat status {};
  if (fstat(descriptor, &status) != 0) return ConsoleKind::Window;  // closed: nowhere else to write
  // A launcher's journal socket is no place a user reads a report in.
  if (S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode)) return ConsoleKind::Redirected;
  return isatty(descriptor) ? ConsoleKind::WindowAndTerminal : ConsoleKind::Window;
}

void SetUpConsole() { console = ConsoleKindOf(STDOUT_FILENO); }
ConsoleKind CurrentConsole() { return console; }

void MuteConsole(bool mute) { muted = mute; }

void WriteConsoleByte(std::uint8_t byte) {
  if (muted) return;
  if (console != ConsoleKind::Window) std::fputc(byte, stdout);
  if (console != ConsoleKind::Redirected) screen::ConsoleWrite(byte);
}

void FlushConsole() { std::fflush(stdout); }

}  // namespace host::window
