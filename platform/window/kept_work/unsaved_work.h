// The work of a run as the window notes it between main-loop passes, and
// whether it differs from what was last saved or loaded (the editor's own
// question), for whoever keeps a copy of it.
#pragma once

#include "editor/last_save_or_load.h"

namespace host::window {

using editor::Work;

// Called as each main-loop pass reads the mouse. The first pass of a run
// notes the work as it stands (the start files opened). After it the work is
// looked at only when the display changed or a save or load was made; while
// passes come one after another (not quiet: a drag), at most every 50 ms,
// and at the latest at the next quiet pass (one before a wait for events).
void NoteWorkAtPass(bool quiet = true);

// At the run's end: notes the work as it stands.
void NoteWorkAtEnd();

// The work as last noted.
const Work& NotedWork();

// Whether the work as last noted differs from what was last saved or
// loaded; false before the first pass.
bool NotedWorkDiffers();

// Called with the work and whether it differs each time either changes.
void SetWorkChangedAction(void (*action)(const Work& work, bool differs));

// Forgets the run's work (for the next run in one process: tests, benchmarks).
void ForgetWork();

}  // namespace host::window
