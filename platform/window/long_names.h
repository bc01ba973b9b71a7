// The long names behind the drive's aliases, for the user to read: the
// window's title names spaceship.tvk, not SPACES~1.TVK.
#pragma once

#include <string>
#include <string_view>

namespace host::window {

// The full name (C:\SUB\SPACES~1.TVK) with each component that is an alias
// replaced by the host name it stands for (C:\SUB\spaceship.tvk). The other
// components, and all from the first that is not there, stay as they are.
std::string LongNameOf(std::string_view fullName);

}  // namespace host::window
