// The window's title: "Tarvik" and the image last loaded or saved (none
// after NEW), named as the editor names it (FACE.TVK for a name typed as
// face), or by its long name when that is an alias (spaceship.tvk for
// SPACES~1.TVK), with a mark while the work differs from what was last saved
// or loaded, and notices: of work kept by an earlier run, of unsaved work that
// cannot be kept.
#pragma once

#include <string>
#include <string_view>

namespace host::window {

// The notices, each after the name and the mark: " - unsaved work kept:
// tarvik --recover", " - unsaved work is not kept: WHY".
std::string KeptWorkNotice(std::string_view command);
std::string NotKeptNotice(std::string_view fault);

// The title for a name as typed at the prompt ("Tarvik" alone for none), the
// mark when the work is unsaved: "FACE.TVK * - Tarvik", "* - Tarvik", and the
// notices after them.
std::string TitleForImage(std::string_view typedName, bool unsaved = false, std::string_view notices = {});

// The title carries the notice of kept work, with the command that opens it,
// from now on, until a SAVE or LOAD shows another image name than the
// start's.
void ShowKeptWorkNotice(std::string_view command);

// The title for the run as it stands: the image last saved or loaded, the
// mark while the work as last noted differs, the notice of kept work while
// it is wanted, and why unsaved work cannot be kept while it cannot.
std::string TitleNow();

// Forgets the title shown and the notice of kept work (for the next run in
// one process: tests, benchmarks).
void ForgetTitle();

// Sets the title when the editor's image name, or whether the work differs,
// has changed since it was last shown. Called between main-loop passes, when
// no command is under way.
void ShowImageNameInTitle();

}  // namespace host::window
