// tarvik: the editor in a window.
#include <cstdio>
#include <cstring>

#include "editor/editor.h"
#include "last_resort.h"
#include "runtime/errors.h"
#include "window/window_session.h"

namespace {

constexpr const char* kUsage = "usage: tarvik [--help | --version]\n";
constexpr const char* kHelp =
    "usage: tarvik\n"
    "Opens the Tarvik Editor in a window: a 20 by 20 icon in 16 colours and its palette,\n"
    "edited with the mouse; file names are typed at the prompt. Alt+Enter switches\n"
    "to full screen and back.\n";
constexpr const char* kVersion = "Tarvik Editor v1.0\n";

}  // namespace

int main(int argc, char** argv) try {
  if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
    std::fputs(kVersion, stdout);
    return 0;
  }
  if (argc != 1) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (!host::window::OpenWindowSession()) return runtime::FailStartUp();
  int exitCode = editor::RunEditor();
  host::window::CloseWindowSession();
  return exitCode;
} catch (...) {
  return ReportUnexpectedFailure("tarvik");
}
