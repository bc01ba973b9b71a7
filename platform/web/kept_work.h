// When the page keeps a run's work on the drive (recovered_icon.h): while the
// work differs from what was last saved or loaded, however the run is left.
// The page asks for it as the work changes (at most about once a second) and
// when it is hidden or goes; the run's end keeps it too, and an error end
// keeps the screen before the error even when nothing was unsaved. Work that
// no longer differs is no longer kept, and a recovered run's work is unsaved
// until its image and its palette have each been saved or loaded.
//
// One run's work is kept at a time. A run replaces what another kept only
// with unsaved work of its own, and removes only what it kept, what it
// started with, or work kept with nothing unsaved.
#pragma once

#include "editor/editor.h"
#include "recovered_screen.h"

namespace host::web {

// "Recover the icon": the next run is to start with the kept work, its
// screen brought back by its start files and the plan's readings; false when
// no work is kept.
bool PlanRecoveredRun();

struct RecoveredRun {
  editor::StartFiles files;
  RecoveryPlan plan;
};

// A run begins: the recovered run planned for it, or null.
const RecoveredRun* BeginKeepingWork();

// At each main-loop reading: the colours and the table as the last pass left
// them, which the work is kept with (a command that fails may have set some).
void NoteWorkAtPass();

// Whether the kept files are behind the work: KeepWork would change them.
bool WorkUnkept();
void KeepWork();

// As the run ends, with its end state; the work kept is then final.
void KeepWorkAtEnd(int endState);

// Whether the run's work is unsaved.
bool WorkUnsaved();

// Whether the drive holds kept work (at a run's end).
bool WorkKept();

// While a run goes on: whether the drive holds the unsaved work of a run
// before (a visit before), which this run has not replaced and could start
// again with, since it has nothing unsaved itself.
bool EarlierWorkKept();

}  // namespace host::web
