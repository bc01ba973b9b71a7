#include "signals.h"

#include <signal.h>

#include "new_files.h"

namespace host::posix {
namespace {

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};

// Only async-signal-safe calls: the names go, then the signal is delivered
// again with its default action, which ends the program.
void EndAfterRemovingNames(int signal) {
  RemoveTemporaryNamesNow();
  RemoveSetAsideNamesNow();
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signal, &standard, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  raise(signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
}

bool HasDefaultAction(int signal) {
  struct sigaction current {};
  return sigaction(signal, nullptr, &current) == 0 && (current.sa_flags & SA_SIGINFO) == 0 &&
         current.sa_handler == SIG_DFL;
}

}  // namespace

void PrepareSignals() {
  signal(SIGXFSZ, SIG_IGN);
  struct sigaction handling {};
  handling.sa_handler = EndAfterRemovingNames;
  sigemptyset(&handling.sa_mask);
  for (int ending : kEndingSignals) sigaddset(&handling.sa_mask, ending);  // one clean-up at a time
  for (int ending : kEndingSignals)
    if (HasDefaultAction(ending)) sigaction(ending, &handling, nullptr);
}

EndingSignalsHeld::EndingSignalsHeld() {
  sigset_t ending;
  sigemptyset(&ending);
  for (int signal : kEndingSignals) sigaddset(&ending, signal);
  sigprocmask(SIG_BLOCK, &ending, &before_);
}

EndingSignalsHeld::~EndingSignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }

}  // namespace host::posix
