/*
 * Walks a drive name component by component, looking each one up in the host folder reached so far
 * and swapping aliases for the entries found. Lookups start at ".", so the drive's folder must be
 * the current one.
 */
#include "long_names.h"

#include "host/file_services.h"

namespace host::window {
namespace {

constexpr std::string_view kDriveRoot = "C:\\";

// Folds only a to z: FACE.TVK matches face.tvk and stays, while SPACES~1.TVK (12 characters)
// cannot match spaceship.tvk (13) and is replaced.
bool IsUpperCaseOf(std::string_view upper, std::string_view name) {
  if (upper.size() != name.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    const char c = name[i] >= 'a' && name[i] <= 'z' ? static_cast<char>(name[i] - 'a' + 'A') : name[i];
    if (c != upper[i]) return false;
  }
  return true;
}

}  // namespace

std::string LongNameOf(std::string_view fullName) {
  if (!fullName.starts_with(kDriveRoot)) return std::string(fullName);
  std::string shown(kDriveRoot);
  std::string folder = ".";
  std::string_view rest = fullName.substr(kDriveRoot.size());
  bool found = true;
  while (!rest.empty()) {
    const std::size_t cut = rest.find('\\');
    std::string_view component = rest.substr(0, cut);
    rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
    std::string_view looked = component;
    if (looked.ends_with('.')) looked.remove_suffix(1);  // "FACE." is FACE
    const std::string entry = found && !looked.empty() ? FindHostEntry(folder, looked) : std::string();
    // After one miss no later component is looked up, so the rest is copied as given.
    found = !entry.empty();
    shown += found && !IsUpperCaseOf(looked, entry) ? entry : std::string(component);
    if (!rest.empty()) shown += '\\';
    folder += "/" + entry;
  }
  return shown;
}

}  // namespace host::window
