#include "kept_work.h"

#include <optional>

#include "editor/editor_state.h"
#include "editor/history.h"
#include "recovered_icon.h"

namespace host::web {
namespace {

struct Keeping {
  bool running = false;
  // The kept files are this run's to replace and remove: it wrote them, it
  // started with them, or they hold work that was saved.
  bool owns = false;
  bool there = false;      // the kept files are on the drive
  bool inherited = false;  // started with unsaved work
  bool wrote = false;
  KeptWork written;    // what this run last wrote
  ScreenState atPass;  // the table and the colours as the last pass left them
};

Keeping keeping;
bool recoveryPlanned = false;
RecoveredRun recovery;

KeptWork WorkNow() {
  ScreenState screen = keeping.atPass;
  screen.attribute = editor::State().CurrentColour;
  return {ShownImage(), {screen, WorkUnsaved() ? 1U : 0U}};
}

void Write(const KeptWork& work) {
  WriteKeptWork(work);
  keeping.written = work;
  keeping.wrote = keeping.owns = keeping.there = true;
}

}  // namespace

bool PlanRecoveredRun() {
  const std::optional<KeptScreen> kept = ReadKeptScreen();
  recoveryPlanned = kept.has_value();
  if (!kept) return false;
  PlanRecovery(kept->screen, recovery.plan);
  recovery.files = KeptWorkStart(recovery.plan.opensTable);
  return true;
}

const RecoveredRun* BeginKeepingWork() {
  const std::optional<KeptScreen> kept = ReadKeptScreen();
  const bool recovered = recoveryPlanned && kept;
  recoveryPlanned = false;
  keeping = Keeping{};
  keeping.running = true;
  keeping.there = kept.has_value();
  keeping.owns = kept && (recovered || kept->unsaved == 0);
  keeping.inherited = recovered && kept->unsaved != 0;
  for (std::size_t i = 0; i < keeping.atPass.table.size(); ++i) keeping.atPass.table[i] = static_cast<float>(i);
  keeping.atPass.shown = screen::kDefaultPalette;
  return recovered ? &recovery : nullptr;
}

void NoteWorkAtPass() {
  keeping.atPass.table = editor::State().PaletteTable;
  keeping.atPass.shown = screen::Display().palette;
}

// The start counts as a load; a recovered run's start files are opened by
// their paths and leave the names empty, which a save or a load fills.
bool WorkUnsaved() {
  const editor::EditorState& state = editor::State();
  return editor::DiffersFromLastSaveOrLoad() ||
         (keeping.inherited && (state.ImageFileName.empty() || state.PaletteFileName.empty()));
}

bool WorkUnkept() {
  if (!keeping.running) return false;
  if (!WorkUnsaved()) return keeping.owns && keeping.there;
  return !keeping.wrote || !SameWork(keeping.written, WorkNow());
}

void KeepWork() {
  if (!keeping.running) return;
  if (WorkUnsaved()) {
    const KeptWork now = WorkNow();
    if (!keeping.wrote || !SameWork(keeping.written, now)) Write(now);
  } else if (keeping.owns && keeping.there) {
    RemoveKeptWork();
    keeping.there = keeping.wrote = false;
  }
}

void KeepWorkAtEnd(int endState) {
  if (!keeping.running) return;
  // An error end keeps its screen even with nothing unsaved, but not over
  // another run's unsaved work.
  if (endState != 0 && (WorkUnsaved() || keeping.owns || !keeping.there))
    Write(WorkNow());
  else
    KeepWork();
  keeping.running = false;
}

bool WorkKept() { return ReadKeptScreen().has_value(); }

bool EarlierWorkKept() { return keeping.running && keeping.there && !keeping.owns && !WorkUnsaved(); }

}  // namespace host::web
