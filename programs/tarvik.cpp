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
#include "window/events.h"
#include "window/kept_work/recovery.h"
#include "window/kept_work/work_session.h"
#include "window/start_options.h"
#include "window/window.h"
#include "window/window_host.h"
#include "window/window_session.h"

namespace {

constexpr const char* kProgram = "tarvik";
constexpr const char* kNoDisplay = "no display: set DISPLAY or WAYLAND_DISPLAY, or use tarvik-replay";
// Joined from adjacent literals, so TARVIK_VERSION must itself be a string literal. The same text,
// newline included, is handed to the recording.
constexpr const char* kVersion = "tarvik " TARVIK_VERSION "\n";

int RefuseStart(const std::string& fault, int exitCode) {
  if (exitCode == kUsageExit) return RefuseCommandLine(kProgram, fault.c_str(), host::window::UsageText().c_str());
  std::fprintf(stderr, "%s: %s\n", kProgram, fault.c_str());
  return exitCode;
}

// --recover --list: each kept pair, numbered, with the time it was last
// written, and whether a run has brought it back.
int ListKeptWork(const std::string& recoveryFolder) {
  const std::vector<host::window::KeptPair> pairs = host::window::KeptPairs(recoveryFolder);
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    const host::window::KeptPair& pair = pairs[k];
    std::tm local{};
    localtime_r(&pair.written, &local);
    char time[32];
    std::strftime(time, sizeof time, "%Y-%m-%d %H:%M:%S", &local);
    std::printf("%zu  %s  %s  %s%s\n", k + 1, time, pair.files.image.c_str(), pair.files.palette.c_str(),
                pair.broughtBack ? "  brought back" : "");
  }
  return 0;
}

// --recover --discard [N]; the pieces runs left go too.
int DiscardKeptWork(const std::string& recoveryFolder, int number) {
  std::vector<host::window::KeptPair> pairs = host::window::KeptPairs(recoveryFolder);
  if (number != 0) {
    host::window::RemoveRecoveryPair(pairs[static_cast<std::size_t>(number - 1)].files);
    std::fprintf(stderr, "tarvik: kept pair %d removed\n", number);
    return 0;
  }
  for (const host::window::KeptPair& pair : pairs) host::window::RemoveRecoveryPair(pair.files);
  host::window::RemoveLeftovers(recoveryFolder, std::time(nullptr));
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
  // The command line: which folder is drive C:, what opens at start, what is recorded.
  host::window::ParsedStart parsed =
      host::window::ParseStartOptions(std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
  if (!parsed.fault.empty()) return RefuseStart(parsed.fault, 2);
  if (parsed.options.help) return PrintToStandardOutput(kProgram, host::window::HelpText().c_str());
  if (parsed.options.version) return PrintToStandardOutput(kProgram, kVersion);
  const std::string recoveryFolder = host::window::RecoveryFolder();
  host::window::StartPlan plan = host::window::PlanStart(parsed.options, recoveryFolder);
  if (!plan.fault.empty()) return RefuseStart(plan.fault, parsed.options.recover ? 1 : 2);
  if (parsed.options.list) return ListKeptWork(recoveryFolder);
  if (parsed.options.discard) return DiscardKeptWork(recoveryFolder, parsed.options.pairNumber);
  const std::vector<std::string> advice = StartFileAdvice(parsed.options);
  // The recording's names are the user's, from the folder the program started in.
  host::replay::RecordingRequest recording;
  if (!parsed.options.recordScript.empty())
    recording.scriptPath = std::filesystem::absolute(parsed.options.recordScript);
  if (!parsed.options.recordFiles.empty())
    recording.filesFolder = std::filesystem::absolute(parsed.options.recordFiles);
  if (!host::replay::OpenRecording(recording)) return 2;
  // The file services take drive C: as the current folder, which they never change.
  if (chdir(plan.driveFolder.c_str()) != 0) return RefuseStart("cannot enter " + plan.driveFolder, 1);

  host::window::SetScaleMode(parsed.options.scaleMode);
  if (!host::window::OpenWindowSession()) return RefuseStart(kNoDisplay, 1);
  host::posix::PrepareSignals();  // after the window's own handling of SIGINT, SIGTERM and SIGHUP
  if (!parsed.options.recover) host::window::AnnounceKeptWork(recoveryFolder);
  host::window::BeginKeepingWork(recoveryFolder, plan.recovered);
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
