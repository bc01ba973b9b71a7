// The console of the window program. The window is the console screen unless
// the standard output is redirected to a regular file or a pipe: then the
// output goes there alone and nothing waits for a key. Any other output (a
// socket such as a desktop launcher's journal, /dev/null) leaves the window as
// the console.
#pragma once

#include <cstdint>

namespace host::window {

enum class ConsoleKind : std::uint8_t {
  Window,             // drawn in the window only (the output is a device such as /dev/null)
  WindowAndTerminal,  // drawn in the window and written to the terminal too
  Redirected,         // written to the file or pipe only
};

// What the standard output given by this descriptor makes of the console.
ConsoleKind ConsoleKindOf(int descriptor);

// Decides once, at start, for the standard output.
void SetUpConsole();
ConsoleKind CurrentConsole();

void WriteConsoleByte(std::uint8_t byte);
// While muted nothing is written anywhere: the window program's own work at
// the end (keeping the icon) must not add to the report.
void MuteConsole(bool mute);
void FlushConsole();

}  // namespace host::window
