// The window's title: "Tarvik" and the image last loaded or saved (none
// after NEW), named as the editor names it (FACE.TVK for a name typed as
// face), or by its long name when that is an alias (spaceship.tvk for
// SPACES~1.TVK), with a mark while the work differs from what was last saved
// or loaded, and a notice of work kept by an earlier run.
#pragma once

#include <string>
#include <string_view>

namespace host::window {

constexpr std::string_view kKeptWorkNotice = " - unsaved work kept: tarvik --recover";

// The title for a name as typed at the prompt ("Tarvik" alone for none), the
// mark when the work is unsaved: "FACE.TVK * - Tarvik", "* - Tarvik", and the
// notice after them when asked for.
std::string TitleForImage(std::string_view typedName, bool unsaved = false, bool notice = false);

// The title carries the notice from now on, until a SAVE or LOAD shows
// another image name than the start's.
void ShowKeptWorkNotice();

// The title for the run as it stands: the image last saved or loaded, the
// mark while the work as last noted differs, the notice while it is wanted.
std::string TitleNow();

// Sets the title when the editor's image name, or whether the work differs,
// has changed since it was last shown. Called between main-loop passes, when
// no command is under way.
void ShowImageNameInTitle();

}  // namespace host::window
