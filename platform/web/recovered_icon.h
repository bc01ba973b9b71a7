// The page's recovered icon. When a run ends on an error, the preview's
// picture and the palette are kept, in the editor's own two file formats,
// in the drive's folder under names the list does not show; the page can
// start the next run with them, as the window's --recover starts with its pair.
#pragma once

#include "editor/editor.h"

namespace host::web {

// Keeps the pair now (the image last: a pair is whole once its image is
// there), replacing the one kept before: the preview's picture and the
// colours the display shows. Nothing on the display or in the editor's state
// changes; false when a file could not be written.
bool KeepRecoveredIcon();

// The picture and the palette as SAVE IMAGE and SAVE PALETTE would write them
// now, to the two paths given (the share link's).
bool KeepIconPair(const char* image, const char* palette);

// The pair is there, both files.
bool RecoveredIconKept();

// The start files that open the pair, by their paths in the drive's folder.
editor::StartFiles RecoveredIconStart();

}  // namespace host::web
