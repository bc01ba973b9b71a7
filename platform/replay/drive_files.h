// The recorder's view of drive C: (the folder the editor was started in):
// which files it holds, and which host file a full name such as
// C:\ICONS\FACE.TVK stands for.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host::replay {

struct DriveFile {
  std::string name;  // relative to the folder
  std::uintmax_t size = 0;
  std::string sum;    // SHA-256; empty when the file was too large to sum or could not be read
  std::string alias;  // the short name drive C: shows a long name under; empty for a name of its own
};

// The names of the entries of `folder` but "." and ".."; nothing when it
// cannot be read.
std::optional<std::vector<std::string>> FolderEntries(const std::string& folder);

// The folder's own regular files (not its folders, nor links), by name, all
// but the file `skip` names (none when empty), each with its alias.
std::vector<DriveFile> ListDrive(const std::string& skip);

// The file's size and SHA-256 sum; false when it cannot be read.
bool SumFile(const std::string& path, DriveFile& file);

// Copies `from` to `to`, replacing it; false with the system's reason when it
// could not.
bool CopyFile(const std::string& from, const std::string& to, std::string& reason);

// `folder` and, below it, `name` with one "/" between them.
std::string JoinPath(const std::string& folder, const std::string& name);

// The last part of a path: after its last "/" (empty when it ends in one).
std::string LastPart(const std::string& path);

// The path from the root: `path` itself when it is one, else below the
// current folder. Empty when the current folder cannot be found.
std::string AbsolutePath(const std::string& path);

// Makes `folder` and each of its missing parents; 0 when it is there as a
// folder, else the system's error number.
int MakeFolders(const std::string& folder);

// The host path, relative to the folder and with "/" between its parts, of
// the existing file a full name stands for, found as the file services find
// it: each component by its name without regard to case, the upper-case
// spelling first, or by its alias, and none a link. Empty when there is none.
std::string HostPathOf(std::string_view fullName);

// The host path of the link met on the way to the file a full name stands
// for; empty when there is none.
std::string LinkOnTheWay(std::string_view fullName);

}  // namespace host::replay
