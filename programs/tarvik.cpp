// tarvik: the editor in a window.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <span>
#include <string>

#include "editor/editor.h"
#include "editor/history.h"
#include "last_resort.h"
#include "posix/signals.h"
#include "replay/recorder.h"
#include "runtime/errors.h"
#include "window/recovery.h"
#include "window/events.h"
#include "window/start_options.h"
#include "window/window_host.h"
#include "window/window_session.h"

namespace {

constexpr const char* kUsage =
    "usage: tarvik [--drive DIR] [--palette FILE] [--no-undo] [FILE] [--record FILE [--record-files DIR]]\n"
    "       tarvik --recover [--drive DIR]\n"
    "       tarvik --help | --version\n";
constexpr const char* kHelp =
    "usage: tarvik [--drive DIR] [--palette FILE] [--no-undo] [FILE]\n"
    "       tarvik --recover [--drive DIR]\n"
    "Opens the Tarvik Editor in a window: a 20 by 20 icon in 16 colours and its palette,\n"
    "edited with the mouse; file names are typed at the prompt. Alt+Enter switches\n"
    "to full screen and back.\n"
    "\n"
    "  FILE            open this image at start, as LOAD IMAGE of it would; its folder\n"
    "                  becomes drive C: unless --drive is given\n"
    "  --palette FILE  load this palette at start, as LOAD PALETTE of it would\n"
    "  --drive DIR     the folder that is drive C: (default: the folder of FILE, else\n"
    "                  that of the palette, else the current folder); every name\n"
    "                  typed at a prompt is found there, and FILE and the palette\n"
    "                  must lie in it\n"
    "  --no-undo       Ctrl+Z and Ctrl+Y are keys as any other, not undo and redo\n"
    "  --recover       open the newest icon kept when a run ended on an error\n"
    "  --record FILE   write the run as a tarvik-replay script, for a bug report\n"
    "  --record-files DIR  copy the files the run loads or opens at start into DIR\n"
    "  --help          show this text\n"
    "  --version       show the version\n"
    "\n"
    "When a run ends on an error, the image and the palette are kept in\n"
    "$XDG_STATE_HOME/tarvik (by default ~/.local/state/tarvik).\n";
constexpr const char* kVersion = "Tarvik Editor v1.0\n";

int RefuseStart(const std::string& fault, int exitCode) {
  std::fprintf(stderr, "tarvik: %s\n", fault.c_str());
  if (exitCode == 2) std::fputs(kUsage, stderr);
  return exitCode;
}

void AnnounceRecoveredIcon(const std::string& recoveryFolder) {
  if (recoveryFolder.empty()) return;
  std::optional<host::window::RecoveryPair> pair = host::window::NewestRecoveryPair(recoveryFolder);
  if (pair)
    std::fprintf(stderr, "tarvik: a recovered icon is kept in %s (tarvik --recover opens it)\n",
                 pair->image.c_str());
}

}  // namespace

int main(int argc, char** argv) try {
  // The recording's options are taken out of the command line first.
  host::replay::RecordingRequest recording;
  if (!host::replay::TakeRecordingArguments(argc, argv, recording)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  // The command line: which folder is drive C: and what opens at start.
  host::window::ParsedStart parsed =
      host::window::ParseStartOptions(std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
  if (!parsed.fault.empty()) return RefuseStart(parsed.fault, 2);
  if (parsed.options.help) {
    std::fputs(kHelp, stdout);
    return 0;
  }
  if (parsed.options.version) {
    std::fputs(kVersion, stdout);
    return 0;
  }
  const std::string recoveryFolder = host::window::RecoveryFolder();
  host::window::StartPlan plan = host::window::PlanStart(parsed.options, recoveryFolder);
  if (!plan.fault.empty()) return RefuseStart(plan.fault, parsed.options.recover ? 1 : 2);
  if (!parsed.options.recover) AnnounceRecoveredIcon(recoveryFolder);
  // The recording's names are the user's, from the folder the program started in.
  if (!recording.scriptPath.empty()) recording.scriptPath = std::filesystem::absolute(recording.scriptPath);
  if (!recording.filesFolder.empty()) recording.filesFolder = std::filesystem::absolute(recording.filesFolder);
  if (!host::replay::OpenRecording(recording)) return 2;
  // The file services take drive C: as the current folder, which they never change.
  if (chdir(plan.driveFolder.c_str()) != 0) return RefuseStart("cannot enter " + plan.driveFolder, 1);

  if (!host::window::OpenWindowSession()) return runtime::FailStartUp();
  host::posix::PrepareSignals();  // after the window's own handling of SIGINT and SIGTERM
  host::window::SetRunEndingAction(host::window::KeepIconOnError);
  host::replay::BeginRecording(host::Current(), kVersion, host::window::WindowSizeText(), plan.files);
  host::window::Input().historyKeys = !parsed.options.noUndo;
  editor::InstallHistory();
  int exitCode = editor::RunEditor(plan.files);
  host::replay::EndRecording();
  host::window::CloseWindowSession();
  return exitCode;
} catch (...) {
  return ReportUnexpectedFailure("tarvik");
}
