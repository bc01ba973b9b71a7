// Drive C: as a view of a host folder: an entry whose name the file-name
// rules cannot reach as it stands (too long, two dots, a refused character,
// a spelling that a case variant of it hides) is shown under a short alias,
// as a PC's drive shows a long name: spaceship.tvk as SPACES~1.TVK, ab.c.tvk
// as ABC~1.TVK.
//
// The alias of a host name: the name is cut at its last "." into a stem and
// an extension (none without a "."); in each, letters become upper case,
// digits and ! # $ % & ' ( ) - @ ^ _ ` { } ~ stay, blanks and dots are
// dropped, and every other character (other punctuation, control codes,
// letters beyond ASCII, bytes that are no UTF-8) becomes "_". The extension
// keeps its first 3 characters; the stem keeps as many as leave room for
// "~N" in 8, where N is the smallest number from 1 that gives a name no other
// entry of the folder is shown under. Regular files take their aliases
// first, then folders, then other entries, each in the byte order of their
// host names, so a folder's aliases depend only on what it holds. Entries
// whose names begin with "." stay hidden and get none.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace files {

enum class EntryKind { RegularFile, Folder, Other };

// One entry of a host folder.
struct FolderEntry {
  std::string hostName;    // as the host spells it
  std::string editorName;  // the same in the editor's bytes; empty when no name of the editor's is spelled so
  EntryKind kind = EntryKind::Other;
};

constexpr std::size_t kNoEntry = static_cast<std::size_t>(-1);

// An alias the drive showed for an entry earlier (a load, a save, a
// listing), which it keeps showing for that entry: no other entry is shown
// under it, whatever the rule would give now.
struct HeldAlias {
  std::size_t entry;  // in the folder's entries
  std::string alias;
};

// Whether the file-name rules make the editor's name, typed as the last
// component of a name, into its own upper-case spelling.
bool FitsNameRules(std::string_view editorName);

// The alias of each entry, in the entries' order; empty for an entry that is
// reached under its own name, and for a hidden one. A held alias is its
// entry's, unless another entry is reached under it as its own name.
std::vector<std::string> AliasesOf(std::span<const FolderEntry> entries, std::span<const HeldAlias> held = {});

// The entry an upper-case component of a full name stands for: the entry
// spelled as the component without regard to case (the exact spelling
// first, else the first other spelling in byte order), else the entry whose
// alias it is; kNoEntry when there is none. An alias costs one look at each
// entry: only the entries whose aliases share its first characters and its
// extension are numbered, and no more of them put in order than its number
// needs.
std::size_t FindFolderEntry(std::span<const FolderEntry> entries, std::string_view component,
                            std::span<const HeldAlias> held = {});

// The name the drive shows each entry under, in the entries' order: its
// editor's name when that is how it is reached, else its alias; empty when
// it is not shown.
std::vector<std::string> DriveNamesOf(std::span<const FolderEntry> entries, std::span<const HeldAlias> held = {});

}  // namespace files
