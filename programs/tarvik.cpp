// tarvik: the editor in a window.
#include <cstdio>
#include <cstring>

#include "editor/editor.h"
#include "last_resort.h"
#include "posix/signals.h"
#include "replay/recorder.h"
#include "runtime/errors.h"
#include "window/window_session.h"

namespace {

constexpr const char* kUsage = "usage: tarvik [--record FILE [--record-files DIR]] | --help | --version\n";
constexpr const char* kHelp =
    "usage: tarvik\n"
    "Opens the Tarvik Editor in a window: a 20 by 20 icon in 16 colours and its palette,\n"
    "edited with the mouse; file names are typed at the prompt. Alt+Enter switches\n"
    "to full screen and back.\n"
    "  --record FILE        writes the run as a tarvik-replay script, for a bug report\n"
    "  --record-files DIR   copies the files the run loads into DIR\n";
constexpr const char* kVersion = "Tarvik Editor v1.0\n";

}  // namespace

int main(int argc, char** argv) try {
  host::replay::RecordingRequest recording;
  if (!host::replay::TakeRecordingArguments(argc, argv, recording)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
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
  if (!host::replay::OpenRecording(recording)) return 2;
  if (!host::window::OpenWindowSession()) return runtime::FailStartUp();
  host::posix::PrepareSignals();  // after the window's own handling of SIGINT and SIGTERM
  host::replay::BeginRecording(host::Current(), kVersion, host::window::WindowSizeText());
  int exitCode = editor::RunEditor();
  host::replay::EndRecording();
  host::window::CloseWindowSession();
  return exitCode;
} catch (...) {
  return ReportUnexpectedFailure("tarvik");
}
