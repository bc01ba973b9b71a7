// tarvik: the editor in a window.
#include <unistd.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "convert/formats/messages.h"
#include "convert/input_kinds.h"
#include "editor/editor.h"
#include "editor/history.h"
#include "last_resort.h"
#include "posix/signals.h"
#include "replay/recorder.h"
#include "standard_options.h"
#include "version.h"
#include "window/recovery.h"
#include "window/events.h"
#include "window/start_options.h"
#include "window/window.h"
#include "window/window_host.h"
#include "window/window_session.h"
#include "window/work_session.h"

namespace {

constexpr const char* kProgram = "tarvik";
constexpr const char* kUsage =
    "usage: tarvik [--drive DIR] [--palette FILE] [--scale-mode MODE] [--no-undo] [FILE] [--record FILE [--record-files DIR]]\n"
    "       tarvik --recover [--drive DIR] [--scale-mode MODE] [--no-undo] | --recover --list | --recover --discard\n"
    "       tarvik -h | --help | --version\n";
// Printed after the usage.
constexpr const char* kHelp =
    "Opens the Tarvik Editor in a window: a 20 by 20 icon in 16 colours and its palette,\n"
    "edited with the mouse; names are typed at the prompt. Alt+Enter: full screen.\n"
    "\n"
    "  FILE            open this image at start, as LOAD IMAGE of it would\n"
    "  --palette FILE  load this palette at start, as LOAD PALETTE of it would\n"
    "  --drive DIR     the folder that is drive C:, where typed names are found\n"
    "                  (default: FILE's folder, else the palette's, else the current one)\n"
    "  --scale-mode MODE  sharp (the default: all pixels alike in size, their edges\n"
    "                  mixed), pixel-perfect (whole multiples) or nearest\n"
    "  --recover       open the newest unsaved work kept; with --list, list the kept\n"
    "                  work and its times; with --discard, remove it\n"
    "  --no-undo       Ctrl+Z and Ctrl+Y are keys as any other, not undo and redo\n"
    "  --record FILE   write the run as a tarvik-replay script, for a bug report\n"
    "  --record-files DIR  copy the files the run loads or opens at start into DIR\n"
    "  -h, --help      show this text\n"
    "  --version       show the version\n"
    "\n"
    "Unsaved work (a * in the title) is kept in $XDG_STATE_HOME/tarvik, by default\n"
    "~/.local/state/tarvik, however the run ends; kept work 30 days old goes.\n"
    "Exit status: 0 after EXIT or a close, 1 after an error, a break or a failed start.\n"
    "See tarvik(1), tarvik-files(5).\n";
constexpr const char* kNoDisplay = "no display: set DISPLAY or WAYLAND_DISPLAY, or use tarvik-replay";
constexpr const char* kVersion = "tarvik " TARVIK_VERSION "\n";

int RefuseStart(const std::string& fault, int exitCode) {
  if (exitCode == kUsageExit) return RefuseCommandLine(kProgram, fault.c_str(), kUsage);
  std::fprintf(stderr, "%s: %s\n", kProgram, fault.c_str());
  return exitCode;
}

// --recover --list: each kept pair with the time it was last written.
int ListKeptWork(const std::string& recoveryFolder) {
  for (const host::window::KeptPair& pair : host::window::KeptPairs(recoveryFolder)) {
    std::tm local{};
    localtime_r(&pair.written, &local);
    char time[32];
    std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", &local);
    std::printf("%s  %s  %s\n", time, pair.files.image.c_str(), pair.files.palette.c_str());
  }
  return 0;
}

// --recover --discard.
int DiscardKeptWork(const std::string& recoveryFolder) {
  std::vector<host::window::KeptPair> pairs = host::window::KeptPairs(recoveryFolder);
  for (const host::window::KeptPair& pair : pairs) host::window::RemoveRecoveryPair(pair.files);
  std::fprintf(stderr, "tarvik: %zu kept %s removed\n", pairs.size(), pairs.size() == 1 ? "pair" : "pairs");
  return 0;
}

// What the converter says of a start file that is another program's (a PNG,
// an icon, a GIMP palette), which the editor refuses with its own report:
// read before the run, said after a run that ended on an error.
std::vector<std::string> StartFileAdvice(const host::window::StartOptions& options) {
  constexpr std::size_t kFirstBytes = 4096;  // enough for any kind's signature or first line
  std::vector<std::string> advice;
  for (const auto& [file, opens] : {std::pair{options.image, convert::InputKind::ImageFile},
                                    std::pair{options.palette, convert::InputKind::Palette}}) {
    if (file.empty()) continue;
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> bytes(kFirstBytes);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    const std::string said = convert::EditorRefusalAdvice(bytes, opens);
    if (!said.empty()) advice.push_back(std::string(kProgram) + ": " + convert::Printable(file) + ": " + said + "\n");
  }
  return advice;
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
  if (parsed.options.help) return PrintToStandardOutput(kProgram, (std::string(kUsage) + kHelp).c_str());
  if (parsed.options.version) return PrintToStandardOutput(kProgram, kVersion);
  const std::string recoveryFolder = host::window::RecoveryFolder();
  host::window::StartPlan plan = host::window::PlanStart(parsed.options, recoveryFolder);
  if (!plan.fault.empty()) return RefuseStart(plan.fault, parsed.options.recover ? 1 : 2);
  if (parsed.options.list) return ListKeptWork(recoveryFolder);
  if (parsed.options.discard) return DiscardKeptWork(recoveryFolder);
  const std::vector<std::string> advice = StartFileAdvice(parsed.options);
  // The recording's names are the user's, from the folder the program started in.
  if (!recording.scriptPath.empty()) recording.scriptPath = std::filesystem::absolute(recording.scriptPath);
  if (!recording.filesFolder.empty()) recording.filesFolder = std::filesystem::absolute(recording.filesFolder);
  if (!host::replay::OpenRecording(recording)) return 2;
  // The file services take drive C: as the current folder, which they never change.
  if (chdir(plan.driveFolder.c_str()) != 0) return RefuseStart("cannot enter " + plan.driveFolder, 1);

  host::window::SetScaleMode(parsed.options.scaleMode);
  if (!host::window::OpenWindowSession()) return RefuseStart(kNoDisplay, 1);
  host::posix::PrepareSignals();  // after the window's own handling of SIGINT, SIGTERM and SIGHUP
  if (!parsed.options.recover) host::window::AnnounceKeptWork(recoveryFolder);
  host::window::BeginKeepingWork(recoveryFolder);
  host::replay::BeginRecording(host::Current(), kVersion, host::window::WindowSizeText(), plan.files);
  host::window::Input().historyKeys = !parsed.options.noUndo;
  editor::InstallHistory();
  editor::RunEditor(plan.files);  // its exit code is always 0
  host::replay::EndRecording();
  host::window::CloseWindowSession();
  // A launcher or a script can tell an end on an error or a break.
  if (host::window::RunEndState() == 0) return 0;
  for (const std::string& line : advice) std::fputs(line.c_str(), stderr);
  return 1;
} catch (...) {
  return ReportUnexpectedFailure(kProgram);
}
