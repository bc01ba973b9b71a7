#include "work_keeper.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace host::window {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLeastInterval = std::chrono::seconds(1);

// What the main thread tells the writer besides the newest work, in order.
struct Event {
  enum class Kind : std::uint8_t { Left, ImageSaved, PaletteSaved, BroughtBack } kind;
  Work work;
  std::string leftBy;
  RecoveryPair broughtBack;  // the pair a BroughtBack event names
};

// A pair that stays when the work moves on: left by NEW or a LOAD, or brought
// back at the start; it goes once both its halves are saved.
struct StayingPair {
  RecoveryPair files;
  Work work;
  std::string leftBy;  // empty for the pair brought back
  bool imageSaved = false;
  bool paletteSaved = false;
};

struct Keeper {
  // The writer's own while it runs, the run's end's after.
  std::string folder;
  std::optional<RecoveryPair> open;  // the copy of the work as it goes on, once made
  std::vector<StayingPair> staying;
  bool folderRefused = false;
  bool leftWorkLost = false;  // work NEW or a LOAD left could not be kept

  std::mutex lock;
  std::condition_variable wake;
  std::optional<Work> wanted;  // what the open pair is to hold; none: no open pair
  bool pending = false;        // wanted has changed since it was last acted on
  std::deque<Event> events;
  std::optional<RecoveryPair> broughtBack;  // until its work is offered
  std::string fault;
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

void SetFault(const std::string& fault) {
  std::lock_guard<std::mutex> held(keeper.lock);
  keeper.fault = fault;
}

// Writes the work into the open pair, making it first when there is none.
// A refused folder's reason stays the fault for the rest of the run.
bool WriteOpen(const Work& work) {
  if (keeper.folderRefused) return false;
  if (keeper.folder.empty()) {
    SetFault("neither XDG_STATE_HOME nor HOME is set");
    return false;
  }
  if (!keeper.open) {
    if (std::string refusal = MakeRecoveryFolder(keeper.folder); !refusal.empty()) {
      keeper.folderRefused = true;
      SetFault(refusal);
      return false;
    }
    const std::time_t now = std::time(nullptr);
    RemoveOldRecoveryPairs(keeper.folder, now);
    RemoveLeftovers(keeper.folder, now);
    keeper.open = NewRecoveryPair(keeper.folder, now);
  }
  if (!keeper.open || !WriteRecoveryPair(*keeper.open, work)) {
    SetFault("it could not be written in " + keeper.folder);
    return false;
  }
  SetFault({});
  return true;
}

void DropOpen() {
  if (keeper.open) RemoveRecoveryPair(*keeper.open);
  keeper.open.reset();
}

bool AlreadyStaying(const Work& work) {
  return std::ranges::any_of(keeper.staying, [&](const StayingPair& pair) { return pair.work == work; });
}

void Carry(const Event& event) {
  switch (event.kind) {
    case Event::Kind::Left:
      // Work already kept as it is needs no second pair.
      if (AlreadyStaying(event.work)) {
        DropOpen();
      } else if (WriteOpen(event.work)) {
        keeper.staying.push_back({*keeper.open, event.work, event.leftBy});
        keeper.open.reset();
      } else {
        keeper.leftWorkLost = true;
      }
      break;
    case Event::Kind::ImageSaved:
    case Event::Kind::PaletteSaved: {
      const bool image = event.kind == Event::Kind::ImageSaved;
      std::erase_if(keeper.staying, [&](StayingPair& pair) {
        if (image && pair.work.image == event.work.image) pair.imageSaved = true;
        if (!image && pair.work.colours == event.work.colours) pair.paletteSaved = true;
        if (!pair.imageSaved || !pair.paletteSaved) return false;
        RemoveRecoveryPair(pair.files);
        return true;
      });
      break;
    }
    case Event::Kind::BroughtBack:
      MarkBroughtBack(event.broughtBack);
      keeper.staying.push_back({event.broughtBack, event.work, {}});
      break;
  }
}

// Brings the folder to what is wanted. Only the writer calls it while it
// runs, the run's end after.
void Act(const std::deque<Event>& events, const std::optional<Work>& wanted) {
  for (const Event& event : events) Carry(event);
  if (!wanted || AlreadyStaying(*wanted)) {
    DropOpen();
    return;
  }
  WriteOpen(*wanted);
}

void Write() {
  // Signals are the main thread's: the window turns them into a close.
  sigset_t all;
  sigfillset(&all);
  pthread_sigmask(SIG_BLOCK, &all, nullptr);
  Clock::time_point lastWrite = Clock::now() - kLeastInterval;
  std::unique_lock<std::mutex> held(keeper.lock);
  for (;;) {
    keeper.wake.wait(held, [] { return keeper.pending || !keeper.events.empty() || keeper.stopping; });
    if (keeper.stopping) return;
    // A burst of changes is written once, a second after the last write;
    // work left behind is kept at once.
    if (keeper.wake.wait_until(held, lastWrite + kLeastInterval,
                               [] { return keeper.stopping || !keeper.events.empty(); }) &&
        keeper.stopping)
      return;
    std::deque<Event> events;
    events.swap(keeper.events);
    std::optional<Work> wanted = keeper.wanted;
    const bool pending = keeper.pending;
    keeper.pending = false;
    held.unlock();
    if (pending) {
      Act(events, wanted);
    } else {
      for (const Event& event : events) Carry(event);
    }
    lastWrite = Clock::now();
    held.lock();
  }
}

void Tell(Event&& event) {
  {
    std::lock_guard<std::mutex> held(keeper.lock);
    keeper.events.push_back(std::move(event));
  }
  keeper.wake.notify_one();
}

}  // namespace

void StartKeepingWork(const std::string& folder, const std::optional<RecoveryPair>& broughtBack) {
  keeper.Stop();
  keeper.folder = folder;
  keeper.open.reset();
  keeper.staying.clear();
  keeper.folderRefused = false;
  keeper.leftWorkLost = false;
  keeper.fault.clear();
  keeper.wanted.reset();
  keeper.events.clear();
  keeper.broughtBack = broughtBack;
  keeper.pending = keeper.stopping = false;
  keeper.writer = std::thread(Write);
}

void OfferWork(const Work& work, bool differs) {
  bool wasPending = false;
  {
    std::lock_guard<std::mutex> held(keeper.lock);
    // The work of the first offer is the pair's brought back.
    if (keeper.broughtBack) keeper.events.push_back({Event::Kind::BroughtBack, work, {}, *keeper.broughtBack});
    keeper.broughtBack.reset();
    if (differs)
      keeper.wanted = work;
    else
      keeper.wanted.reset();
    wasPending = keeper.pending;
    keeper.pending = true;
  }
  // A writer with work pending already waits out its second and then takes
  // the newest; only an idle one needs waking.
  if (!wasPending) keeper.wake.notify_one();
}

void LeaveWork(const Work& work, std::string_view leftBy) { Tell({Event::Kind::Left, work, std::string(leftBy), {}}); }

void NoteSaved(const Work& work, bool image) {
  Tell({image ? Event::Kind::ImageSaved : Event::Kind::PaletteSaved, work, {}, {}});
}

std::string KeepingFault() {
  std::lock_guard<std::mutex> held(keeper.lock);
  return keeper.fault;
}

KeptWork FinishKeepingWork(const Work& work, bool differs) {
  keeper.Stop();
  std::deque<Event> events;
  events.swap(keeper.events);
  std::optional<Work> wanted;
  if (differs) wanted = work;
  Act(events, wanted);
  KeptWork kept;
  if (differs || keeper.leftWorkLost) kept.fault = KeepingFault();
  for (const StayingPair& pair : keeper.staying)
    if (!pair.leftBy.empty()) kept.left.push_back({pair.files, pair.leftBy});
  if (differs && kept.fault.empty()) kept.pair = keeper.open;
  return kept;
}

}  // namespace host::window
