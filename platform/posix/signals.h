// The signals that would end a run in the middle of a save.
#pragma once

#include <signal.h>

namespace host::posix {

// Made once by each program's main, after whatever set-up of its own handles
// signals (the window's, which turns SIGINT and SIGTERM into a close):
// - SIGXFSZ is ignored, so a write beyond the file-size limit fails and is
//   reported "Disk full" as a full disk is;
// - SIGTERM, SIGHUP and SIGINT, where nothing handles or ignores them
//   already, first remove the temporary name of any save under way, then end
//   the program as they would have.
void PrepareSignals();

// Holds SIGTERM, SIGHUP and SIGINT back while it lives, so that a step that
// must not be cut in two (a batch's names put in place) finishes first; a
// signal that came meanwhile then ends the program.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

 private:
  sigset_t before_;
};

// Ends the program by `signal` as if nothing had handled it (its default
// action ends a program): the action is reset, the signal raised while it is
// blocked, then unblocked, so that it is delivered at that last call, after
// everything else. Async-signal-safe: a handler may end with it.
[[noreturn]] void EndWithDefaultAction(int signal);

}  // namespace host::posix
