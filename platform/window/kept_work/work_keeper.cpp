#include "work_keeper.h"

#include <signal.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace host::window {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLeastInterval = std::chrono::seconds(1);

struct Keeper {
  std::string folder;
  std::optional<RecoveryPair> pair;  // this run's copy, once made
  bool pairUnusable = false;         // no copy can be made (a refused folder)
  std::string fault;

  std::mutex lock;
  std::condition_variable wake;
  std::optional<Work> wanted;  // what the copy is to hold; none: no copy
  bool pending = false;        // wanted has changed since it was last acted on
  bool stopping = false;
  std::thread writer;

  // A run left without its end (the program's own failure) still stops the
  // writer before the program goes.
  ~Keeper() { Stop(); }
  void Stop() {
    if (!writer.joinable()) return;
    {
      std::lock_guard<std::mutex> held(lock);
      stopping = true;
    }
    wake.notify_one();
    writer.join();
  }
};

Keeper keeper;

// Brings the folder to what is wanted. Only the writer calls it while it
// runs, the run's end after.
void Act(const std::optional<Work>& wanted) {
  if (!wanted) {
    if (keeper.pair) RemoveRecoveryPair(*keeper.pair);
    keeper.pair.reset();
    return;
  }
  if (keeper.folder.empty()) {
    keeper.fault = "neither XDG_STATE_HOME nor HOME is set";
    return;
  }
  if (!keeper.pair && !keeper.pairUnusable) {
    if (std::string refusal = MakeRecoveryFolder(keeper.folder); !refusal.empty()) {
      keeper.pairUnusable = true;
      keeper.fault = refusal;
      return;
    }
    const std::time_t now = std::time(nullptr);
    RemoveOldRecoveryPairs(keeper.folder, now);
    keeper.pair = NewRecoveryPair(keeper.folder, now);
  }
  if (!keeper.pair || !WriteRecoveryPair(*keeper.pair, *wanted)) {
    keeper.fault = "it could not be written in " + keeper.folder;
  } else {
    keeper.fault.clear();
  }
}

void Write() {
  // Signals are the main thread's: the window turns them into a close.
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  Clock::time_point lastWrite = Clock::now() - kLeastInterval;
  std::unique_lock<std::mutex> held(keeper.lock);
  for (;;) {
    keeper.wake.wait(held, [] { return keeper.pending || keeper.stopping; });
    if (keeper.stopping) return;
    // A burst of changes is written once, a second after the last write.
    if (keeper.wake.wait_until(held, lastWrite + kLeastInterval, [] { return keeper.stopping; })) return;
    std::optional<Work> wanted = keeper.wanted;
    keeper.pending = false;
    held.unlock();
    Act(wanted);
    lastWrite = Clock::now();
    held.lock();
  }
}

}  // namespace

void StartKeepingWork(const std::string& folder) {
  keeper.Stop();
  keeper.folder = folder;
  keeper.pair.reset();
  keeper.pairUnusable = false;
  keeper.fault.clear();
  keeper.wanted.reset();
  keeper.pending = keeper.stopping = false;
  keeper.writer = std::thread(Write);
}

void OfferWork(const Work& work, bool differs) {
  bool wasPending = false;
  {
    std::lock_guard<std::mutex> held(keeper.lock);
    if (differs) keeper.wanted = work; else keeper.wanted.reset();
    wasPending = keeper.pending;
    keeper.pending = true;
  }
  // A writer with work pending already waits out its second and then takes
  // the newest; only an idle one needs waking.
  if (!wasPending) keeper.wake.notify_one();
}

KeptWork FinishKeepingWork(const Work& work, bool differs) {
  keeper.Stop();
  std::optional<Work> wanted;
  if (differs) wanted = work;
  Act(wanted);
  KeptWork kept;
  if (differs) {
    kept.pair = keeper.pair;
    kept.fault = keeper.fault;
    if (!kept.fault.empty()) kept.pair.reset();
  }
  return kept;
}

}  // namespace host::window
