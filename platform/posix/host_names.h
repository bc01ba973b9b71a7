// How the editor's names are spelled in the host's folders. By default a
// name is its bytes as they are. A host whose file system takes names only in
// UTF-8 (the browser edition's) spells each byte as the character the PC
// character set shows for it, so that ü is ü there and comes back as ü.
#pragma once

#include <string>
#include <string_view>

namespace host::posix {

// Whether names are spelled in UTF-8; they are not unless a program says so.
void NameFilesInUnicode(bool unicode);

// The host entry name of an editor's name.
std::string HostSpellingOf(std::string_view editorName);

// The editor's name an entry stands for; empty when no name of the editor's
// is spelled so.
std::string EditorSpellingOf(std::string_view hostName);

}  // namespace host::posix
