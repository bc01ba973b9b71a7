#include "check.h"

#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <vector>

#include "confined_paths.h"
#include "posix/signals.h"
#include "scratch_copy.h"
#include "scratch_folder.h"

namespace host::replay {
namespace {

namespace fs = std::filesystem;

// Runs in the scratch folder and comes back to the first, however the run ends.
struct InFolder {
  fs::path before;
  explicit InFolder(const fs::path& folder) : before(fs::current_path()) { fs::current_path(folder); }
  ~InFolder() {
    std::error_code ignored;
    fs::current_path(before, ignored);
  }
};

// The run in the copy and its report; true in `keep` when a file differed.
int CheckInScratch(std::string_view text, const ScriptSettings& settings, const ReplayOptions& options,
                   const std::string& scratch, bool& keep) {
  CopyToScratch(settings.start, scratch);
  ReplayOptions checking = options;
  checking.check = true;
  {
    InFolder inside(scratch);
    RunReplay(text, settings, checking);
  }
  std::fflush(stdout);
  const CheckFindings& findings = Findings();
  for (const std::string& warning : findings.warnings)
    std::fprintf(stderr, "tarvik-replay: note: %s\n", warning.c_str());
  for (const std::string& same : findings.same) std::fprintf(stderr, "same: %s\n", same.c_str());
  for (const std::string& differing : findings.differing) std::fprintf(stderr, "differs: %s\n", differing.c_str());
  if (findings.same.empty() && findings.differing.empty())
    std::fputs("tarvik-replay: the script notes no saved file and no end screen to check\n", stderr);
  keep = !findings.differing.empty();
  return keep ? 1 : 0;
}

// ---- The first process: the run's signals, and its end ----

// Every signal whose default action ends a program, but for those of a
// fault of the program itself (SIGSEGV and its kind), after which it runs
// no more of its own code: each is passed on to the run, and the first
// process ends by it once the copy is gone.
std::vector<int> EndingSignals() {
  std::vector<int> signals = {SIGHUP,  SIGINT,    SIGQUIT, SIGUSR1,   SIGUSR2, SIGPIPE, SIGALRM,
                              SIGTERM, SIGSTKFLT, SIGXCPU, SIGVTALRM, SIGPROF, SIGIO,   SIGPWR};
  for (int realTime = SIGRTMIN; realTime <= SIGRTMAX; ++realTime) signals.push_back(realTime);
  return signals;
}

volatile std::sig_atomic_t endingSignal = 0;
volatile pid_t checkingProcess = 0;

// Async-signal-safe: the run is asked to end, and the copy goes once it has.
void PassOnSignal(int signal) {
  endingSignal = signal;
  if (checkingProcess > 0) kill(checkingProcess, signal);
}

// The ending signals as the program had them; blocked from the start, so that
// one that comes before the run is under way waits for it.
struct SignalsBefore {
  std::vector<int> ending = EndingSignals();
  std::vector<struct sigaction> actions = std::vector<struct sigaction>(ending.size());
  sigset_t mask{}, blocked{};
  SignalsBefore() {
    sigemptyset(&blocked);
    for (int signal : ending) sigaddset(&blocked, signal);
    sigprocmask(SIG_BLOCK, &blocked, &mask);
    for (std::size_t i = 0; i < ending.size(); ++i) sigaction(ending[i], nullptr, &actions[i]);
  }
  SignalsBefore(const SignalsBefore&) = delete;
  SignalsBefore& operator=(const SignalsBefore&) = delete;
  ~SignalsBefore() { Restore(); }
  void Restore() {
    for (std::size_t i = 0; i < ending.size(); ++i) sigaction(ending[i], &actions[i], nullptr);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
  }
  // A signal the program was started with ignored stays ignored.
  void PassOn() {
    struct sigaction passing {};
    passing.sa_handler = PassOnSignal;
    sigemptyset(&passing.sa_mask);
    for (std::size_t i = 0; i < ending.size(); ++i)
      if (actions[i].sa_handler != SIG_IGN) sigaction(ending[i], &passing, nullptr);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
  }
  // Blocked again while the copy goes, so that a second signal cannot cut it short.
  void Hold() { sigprocmask(SIG_BLOCK, &blocked, nullptr); }
};

// The process that runs the check: it ends itself when the first process is
// gone, however that ends (a SIGKILL too), and says through `kept` whether
// the copy is to be kept.
[[noreturn]] void RunChild(std::string_view text, const ScriptSettings& settings, const ReplayOptions& options,
                           const std::string& scratch, pid_t first, int kept) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != first) _exit(kRefused);  // gone before the line above
  bool keep = false;
  int code = kRefused;
  try {
    code = CheckInScratch(text, settings, options, scratch, keep);
  } catch (const ScriptFault& fault) {
    std::fflush(stdout);
    std::fprintf(stderr, "tarvik-replay: %s\n", fault.what());
    code = fault.exitCode;
  }
  // The parent keeps the copy only when it reads this: should the write
  // fail, the copy is removed as after a run with nothing to keep.
  if (keep) {
    [[maybe_unused]] const ssize_t told = write(kept, "k", 1);
  }
  std::fflush(stdout);
  std::fflush(stderr);
  _exit(code);
}

}  // namespace

// The check runs in a process of its own, so that its copy is removed however
// it ends: by a signal, a crash, or a kill that no handler sees.
int RunCheck(std::string_view text, const ScriptSettings& settings, const ReplayOptions& options) {
  ConfineScript(text, settings, true);
  RemoveDeadScratchFolders();
  SignalsBefore signals;
  ScratchFolder scratch = MakeScratchFolder();
  int kept[2];
  if (pipe(kept) != 0) {
    RemoveScratchFolder(scratch);
    throw ScriptFault(kRefused, std::string("cannot start the check: ") + std::strerror(errno));
  }
  std::fflush(stdout);
  std::fflush(stderr);
  const pid_t first = getpid();
  const pid_t child = fork();
  if (child == 0) {
    signals.Restore();
    close(kept[0]);
    RunChild(text, settings, options, scratch.path, first, kept[1]);
  }
  close(kept[1]);
  if (child < 0) {
    const int error = errno;
    close(kept[0]);
    RemoveScratchFolder(scratch);
    throw ScriptFault(kRefused, std::string("cannot start the check: ") + std::strerror(error));
  }
  checkingProcess = child;
  signals.PassOn();
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  char said = 0;
  const bool keep = read(kept[0], &said, 1) == 1;
  close(kept[0]);
  signals.Hold();
  checkingProcess = 0;
  if (keep)
    std::fprintf(stderr, "tarvik-replay: the replay's files are kept in %s\n", KeepScratchFolder(scratch).c_str());
  else
    RemoveScratchFolder(scratch);
  // The program ends as the run did, once the copy is gone.
  const int signal = endingSignal != 0 ? static_cast<int>(endingSignal) : WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  if (signal != 0) posix::EndWithDefaultAction(signal);
  signals.Restore();
  return WIFEXITED(status) ? WEXITSTATUS(status) : kRefused;
}

}  // namespace host::replay
