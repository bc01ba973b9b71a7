// The work of a run: the picture of the preview and the colours the display
// shows, and whether it differs from what was last saved or loaded. The
// window notes it between main-loop passes, from what the editor's last pass
// did, and tells whoever keeps a copy of it.
#pragma once

#include <array>
#include <cstdint>

#include "files/image_file.h"
#include "screen/display/display.h"

namespace host::window {

struct Work {
  // The image file's data as SAVE IMAGE would write it now.
  std::array<std::uint8_t, files::kImageDataBytes> image{};
  // What each attribute shows.
  std::array<screen::ColourValue, screen::kAttributeCount> colours{};
  friend bool operator==(const Work&, const Work&) = default;
};

// The work as the display and the editor's state hold it now.
Work ShownWork();

// Called as each main-loop pass reads the mouse. The first pass of a run
// takes the work as it stands (the start files opened) as the last loaded;
// a SAVE or LOAD of the image or the palette that the last pass finished
// makes that half the last saved or loaded, and NEW the whole. A change is
// looked for only when the display changed or a command ran; while passes
// come one after another (not quiet: a drag), at most every 50 ms, and at the
// latest at the next quiet pass (one before a wait for events).
void NoteWorkAtPass(bool quiet = true);

// At the run's end: notes the work as it stands, the last pass's command
// unfinished.
void NoteWorkAtEnd();

// The work as last noted.
const Work& NotedWork();

// Whether the work differs from what was last saved or loaded; false before
// the first pass. A SAVE PALETTE counts as saving the colours shown, though
// its file holds the editor's table, which reads 0..15 for the attributes
// never stepped or loaded.
bool WorkDiffersFromLastFile();

// Called with the work and whether it differs each time either changes.
void SetWorkChangedAction(void (*action)(const Work& work, bool differs));

// Forgets the run's work (for the next run in one process: tests, benchmarks).
void ForgetWork();

}  // namespace host::window
