// The window's title: "Tarvik" and the image last loaded or saved, named as
// the editor names it (FACE.TVK for a name typed as face), or by its long
// name when that is an alias (spaceship.tvk for SPACES~1.TVK).
#pragma once

#include <string>
#include <string_view>

namespace host::window {

// The title for a name as typed at the prompt; "Tarvik" alone for none.
std::string TitleForImage(std::string_view typedName);

// Sets the title when the editor's image name has changed since it was last
// shown. Called between main-loop passes, when no command is under way.
void ShowImageNameInTitle();

}  // namespace host::window
