#include "check.h"

#include <sys/stat.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <iterator>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <tuple>
#include <vector>

#include "drive_files.h"
#include "files/file_names.h"
#include "posix/signals.h"
#include "scratch_copy.h"

namespace host::replay {
namespace {

namespace fs = std::filesystem;

// ---- Every path the script names stays in the folder ----

// Why a host path would leave the folder; empty when it stays in it.
std::string WhyOutside(const std::string& name) {
  const fs::path path = fs::path(name).lexically_normal();
  if (path.is_absolute()) return "a check keeps to the folder, and this path starts at the root";
  if (!path.empty() && *path.begin() == "..") return "a check keeps to the folder, and this path leaves it";
  fs::path along;
  for (const fs::path& part : path) {
    along /= part;
    struct stat status {};
    if (lstat(along.c_str(), &status) != 0) break;  // what is not there is made in the copy
    if (S_ISLNK(status.st_mode)) return "a check follows no link, and " + along.string() + " is one";
  }
  return {};
}

[[noreturn]] void RefuseLine(int lineNumber, std::string_view line, const std::string& why) {
  throw ScriptFault(kRefused, "script line " + std::to_string(lineNumber) + ": " + why + ": " + std::string(line));
}

// The paths of one line: those of its commands and of the start file it names.
void ConfineLine(std::string_view line, int lineNumber, const LineCommands& commands,
                 const editor::StartFiles& before, const editor::StartFiles& after) {
  for (int i = 0; i < commands.count; ++i) {
    const Command& command = commands.commands[static_cast<std::size_t>(i)];
    switch (command.kind) {
      case CommandKind::Dump:
      case CommandKind::Screenshot:
      case CommandKind::ExpectFile:
      case CommandKind::CreateFile:
      case CommandKind::DeleteFile:
      case CommandKind::StartNote:
      case CommandKind::SavedNote:
        if (std::string why = WhyOutside(command.text); !why.empty()) RefuseLine(lineNumber, line, why);
        break;
      default: break;
    }
  }
  for (auto [was, is, use] : {std::tuple{&before.image, &after.image, files::NameUse::ImageFile},
                              {&before.palette, &after.palette, files::NameUse::PaletteFile}}) {
    if (*was == *is) continue;
    std::string why;
    if (after.hostPaths) {
      why = WhyOutside(*is);
    } else if (std::string link = LinkOnTheWay(FullStartName(*is, use)); !link.empty()) {
      why = "a check follows no link, and " + link + " is one";
    }
    if (!why.empty()) RefuseLine(lineNumber, line, why);
  }
}

// Refuses, before anything runs, a script that names a path outside the
// current folder: from the root, up past it, or through a link.
void ConfineScript(std::string_view text) {
  editor::StartFiles start;
  ScriptSettings settings;
  LineCommands commands;
  int lineNumber = 0;
  for (std::size_t offset = 0; offset < text.size();) {
    std::size_t end = text.find('\n', offset);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(offset, end - offset);
    offset = end + 1;
    ParseLine(line, ++lineNumber, false, settings, commands);
    ConfineLine(line, lineNumber, commands, start, settings.start);
    start = settings.start;
  }
}

// ---- The scratch copy ----

// Removed however the check ends, but when it is kept to be looked at.
struct Scratch {
  fs::path path;
  bool keep = false;  // the run in it keeps it, or leaves it to the process that made it
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "tarvik-check-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
      throw ScriptFault(kRefused, "cannot make a scratch folder in " + fs::temp_directory_path().string() + ": " +
                                      std::strerror(errno));
    path = pattern;
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() {
    std::error_code ignored;
    if (!keep) fs::remove_all(path, ignored);
  }
};

// Runs in the scratch folder and comes back to the first, however the run ends.
struct InFolder {
  fs::path before;
  explicit InFolder(const fs::path& folder) : before(fs::current_path()) { fs::current_path(folder); }
  ~InFolder() {
    std::error_code ignored;
    fs::current_path(before, ignored);
  }
};

}  // namespace

namespace {

// The copy, the run in it and its report; true in `keep` when a file differed.
int CheckInScratch(std::string_view text, const ScriptSettings& settings, const ReplayOptions& options,
                   const fs::path& scratch, bool& keep) {
  CopyToScratch(settings.start, scratch);
  ReplayOptions checking = options;
  checking.check = true;
  {
    InFolder inside(scratch);
    RunReplay(text, settings, checking);
  }
  std::fflush(stdout);
  const CheckFindings& findings = Findings();
  for (const std::string& warning : findings.warnings) std::fprintf(stderr, "tarvik-replay: note: %s\n", warning.c_str());
  for (const std::string& same : findings.same) std::fprintf(stderr, "same: %s\n", same.c_str());
  for (const std::string& differing : findings.differing) std::fprintf(stderr, "differs: %s\n", differing.c_str());
  if (findings.same.empty() && findings.differing.empty())
    std::fputs("tarvik-replay: the script notes no saved file and no end screen to check\n", stderr);
  if (findings.differing.empty()) return 0;
  keep = true;
  std::fprintf(stderr, "tarvik-replay: the replay's files are kept in %s\n", scratch.c_str());
  return 1;
}

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};
volatile std::sig_atomic_t endingSignal = 0;
volatile pid_t checkingProcess = 0;

// Async-signal-safe: the run is asked to end, and the copy goes once it has.
void PassOnSignal(int signal) {
  endingSignal = signal;
  if (checkingProcess > 0) kill(checkingProcess, signal);
}

// The ending signals as the program had them, and blocked while they change.
struct SignalsBefore {
  struct sigaction actions[std::size(kEndingSignals)] {};
  sigset_t mask{}, blocked{};
  SignalsBefore() {
    sigemptyset(&blocked);
    for (int ending : kEndingSignals) sigaddset(&blocked, ending);
    sigprocmask(SIG_BLOCK, &blocked, &mask);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) sigaction(kEndingSignals[i], nullptr, &actions[i]);
  }
  void Restore() {
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) sigaction(kEndingSignals[i], &actions[i], nullptr);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
  }
  // A signal the program was started with ignored stays ignored.
  void PassOn() {
    struct sigaction passing {};
    passing.sa_handler = PassOnSignal;
    sigemptyset(&passing.sa_mask);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
      if (actions[i].sa_handler != SIG_IGN) sigaction(kEndingSignals[i], &passing, nullptr);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
  }
};

}  // namespace

// The check runs in a process of its own, so that its copy is removed however
// it ends: by a signal, a crash, or a kill that no handler sees.
int RunCheck(std::string_view text, const ScriptSettings& settings, const ReplayOptions& options) {
  ConfineScript(text);
  Scratch scratch;
  int kept[2];
  if (pipe(kept) != 0) throw ScriptFault(kRefused, std::string("cannot start the check: ") + std::strerror(errno));
  std::fflush(stdout);
  std::fflush(stderr);
  SignalsBefore signals;
  const pid_t child = fork();
  if (child < 0) {
    signals.Restore();
    throw ScriptFault(kRefused, std::string("cannot start the check: ") + std::strerror(errno));
  }
  if (child == 0) {
    signals.Restore();
    close(kept[0]);
    scratch.keep = true;  // the first process removes it
    bool keep = false;
    int code = CheckInScratch(text, settings, options, scratch.path, keep);
    if (keep && write(kept[1], "k", 1) != 1) scratch.keep = false;
    close(kept[1]);
    return code;
  }
  checkingProcess = child;
  signals.PassOn();
  close(kept[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  char said = 0;
  scratch.keep = read(kept[0], &said, 1) == 1;
  close(kept[0]);
  checkingProcess = 0;
  sigprocmask(SIG_BLOCK, &signals.blocked, nullptr);
  signals.Restore();
  if (WIFEXITED(status)) {
    if (endingSignal == 0) return WEXITSTATUS(status);
  }
  const int signal = endingSignal != 0 ? static_cast<int>(endingSignal) : WTERMSIG(status);
  // The program ends as the run did, once the copy is gone.
  std::error_code ignored;
  if (!scratch.keep) fs::remove_all(scratch.path, ignored);
  scratch.keep = true;
  posix::EndWithDefaultAction(signal);
}

}  // namespace host::replay
