#include "work_session.h"

#include <cstdio>

#include "recovery.h"
#include "unsaved_work.h"
#include "../window_host.h"
#include "../window_title.h"
#include "work_keeper.h"

namespace host::window {
namespace {

int endState = 0;

void EndRun(int state) {
  endState = state;
  NoteWorkAtEnd();
  KeptWork kept = FinishKeepingWork(NotedWork(), NotedWorkDiffers());
  if (kept.pair) {
    std::fprintf(stderr, "tarvik: unsaved work is kept in %s with its palette %s (tarvik --recover opens it)\n",
                 kept.pair->image.c_str(), kept.pair->palette.c_str());
  } else if (!kept.fault.empty()) {
    std::fprintf(stderr, "tarvik: unsaved work is not kept: %s\n", kept.fault.c_str());
  }
  std::fflush(stderr);
}

}  // namespace

void BeginKeepingWork(const std::string& recoveryFolder) {
  ForgetWork();
  SetWorkChangedAction(OfferWork);
  StartKeepingWork(recoveryFolder);
  SetRunEndingAction(EndRun);
}

int RunEndState() { return endState; }

void AnnounceKeptWork(const std::string& recoveryFolder) {
  if (recoveryFolder.empty()) return;
  std::optional<RecoveryPair> pair = NewestRecoveryPair(recoveryFolder);
  if (!pair) return;
  std::fprintf(stderr, "tarvik: unsaved work was kept in %s (tarvik --recover opens it)\n", pair->image.c_str());
  std::fflush(stderr);
  ShowKeptWorkNotice();
}

}  // namespace host::window
