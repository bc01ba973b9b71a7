/*
 * Connects a run's unsaved work to the copies kept of it, from the hooks set at its start to the
 * report on the standard error at its end. Changes noted at a pass go straight to OfferWork, while
 * the editor's own events come through HearWork. EndRun settles both and names the pairs that
 * stay.
 */
#include "work_session.h"

#include <cstdio>

#include "../window_host.h"
#include "../window_title.h"
#include "editor/editor_state.h"
#include "editor/last_save_or_load.h"
#include "unsaved_work.h"
#include "work_keeper.h"

namespace host::window {
namespace {

int endState = 0;
std::string folder;

// The name must not be empty: FinishKeepingWork reports only staying pairs that have one, since an
// empty name marks the pair brought back.
const char* LeftBy(editor::WorkEvent event) {
  switch (event) {
    case editor::WorkEvent::New: return "NEW";
    case editor::WorkEvent::LoadImage: return "LOAD IMAGE";
    default: return "LOAD PALETTE";
  }
}

// The editor's word of its work, as it is told.
void HearWork(editor::WorkEvent event) {
  switch (event) {
    case editor::WorkEvent::New:
    case editor::WorkEvent::LoadImage:
    case editor::WorkEvent::LoadPalette: {
      // The event comes before the replacement, so the work shown is still the old one.
      const Work work = editor::ShownWork();
      if (editor::DiffersFromLastSaveOrLoad(work)) LeaveWork(work, LeftBy(event));
      break;
    }
    case editor::WorkEvent::SaveImage: NoteSaved(editor::State().LastSaveOrLoad.work, true); break;
    case editor::WorkEvent::SavePalette: NoteSaved(editor::State().LastSaveOrLoad.work, false); break;
  }
}

void EndRun(int state) {
  endState = state;
  editor::SetWorkListener(nullptr);
  // Refreshes the noted work without calling the changed action, so the last state goes to
  // FinishKeepingWork alone.
  NoteWorkAtEnd();
  KeptWork kept = FinishKeepingWork(NotedWork(), NotedWorkDiffers());
  // Read after the last write and removal, so that the numbers in the commands fit the folder as
  // the run leaves it.
  const std::vector<KeptPair> pairs = kept.left.empty() && !kept.pair ? std::vector<KeptPair>{} : KeptPairs(folder);
  for (const LeftPair& left : kept.left) {
    std::fprintf(stderr, "tarvik: the work %s left is kept in %s with its palette %s (%s opens it)\n",
                 left.leftBy.c_str(), left.files.image.c_str(), left.files.palette.c_str(),
                 RecoverCommand(pairs, left.files.image).c_str());
  }
  if (kept.pair) {
    std::fprintf(stderr, "tarvik: unsaved work is kept in %s with its palette %s (%s opens it)\n",
                 kept.pair->image.c_str(), kept.pair->palette.c_str(), RecoverCommand(pairs, kept.pair->image).c_str());
  }
  if (!kept.fault.empty()) std::fprintf(stderr, "tarvik: unsaved work is not kept: %s\n", kept.fault.c_str());
  std::fflush(stderr);
}

}  // namespace

void BeginKeepingWork(const std::string& recoveryFolder, const std::optional<RecoveryPair>& broughtBack) {
  folder = recoveryFolder;
  // Makes the next noted pass a first one, which always offers its work; the pair brought back is
  // matched to that offer.
  ForgetWork();
  SetWorkChangedAction(OfferWork);
  editor::SetWorkListener(HearWork);
  StartKeepingWork(recoveryFolder, broughtBack);
  SetRunEndingAction(EndRun);
}

int RunEndState() { return endState; }

std::string RecoverCommand(const std::vector<KeptPair>& pairs, const std::string& image) {
  for (std::size_t k = 0; k < pairs.size(); ++k) {
    if (pairs[k].files.image != image) continue;
    // The list runs oldest first: of three pairs the first gives "--recover 1" and the last the
    // plain command.
    if (k + 1 == pairs.size()) break;
    return "tarvik --recover " + std::to_string(k + 1);
  }
  return "tarvik --recover";
}

void AnnounceKeptWork(const std::string& recoveryFolder) {
  if (recoveryFolder.empty()) return;
  const std::vector<KeptPair> pairs = KeptPairs(recoveryFolder);
  const KeptPair* newest = nullptr;
  // From -1 the newest is left out of the count: three pairs never brought back give 2. The
  // command still counts the whole list, so a fourth, brought back, makes the newest of the three
  // "--recover 3".
  int more = -1;
  for (const KeptPair& pair : pairs) {
    if (pair.broughtBack) continue;
    newest = &pair;
    ++more;
  }
  if (newest == nullptr) return;
  const std::string command = RecoverCommand(pairs, newest->files.image);
  std::fprintf(stderr, "tarvik: unsaved work was kept in %s (%s opens it)\n", newest->files.image.c_str(),
               command.c_str());
  if (more > 0) std::fprintf(stderr, "tarvik: %d more kept: tarvik --recover --list\n", more);
  std::fflush(stderr);
  ShowKeptWorkNotice(command);
}

}  // namespace host::window
