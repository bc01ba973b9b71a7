/*
 * Answers questions about paths from their text alone, except that SameFile asks the file system
 * about two different names.
 */
#include "paths.h"

#include <sys/stat.h>

namespace convert {
namespace {

constexpr std::string_view kStandardStream = "-";

}  // namespace

bool IsStandardStream(const std::string& path) { return path == kStandardStream; }

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // "a/b.png" gives "b.png"; a path ending in a slash gives an empty name.
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SameFile(const std::string& a, const std::string& b) {
  // "-" as input and as output means two different streams.
  if (IsStandardStream(a) || IsStandardStream(b)) return false;
  if (a == b) return true;
  struct stat first {
  }, second{};
  // An output that does not exist yet matches nothing. stat follows symbolic links, so a link
  // matches its target.
  if (stat(a.c_str(), &first) != 0 || stat(b.c_str(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

}  // namespace convert
