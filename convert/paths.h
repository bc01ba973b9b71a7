// Paths as the command line gives them: "-" for a standard stream, a last
// component, and two names of one file.
#pragma once

#include <string>

namespace convert {

bool IsStandardStream(const std::string& path);

// The path's last component.
std::string BaseName(const std::string& path);

// Whether two names reach the same file: the same path, or an existing file
// on the same device with the same inode.
bool SameFile(const std::string& a, const std::string& b);

}  // namespace convert
