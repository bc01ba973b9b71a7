#include "window_title.h"

#include "long_names.h"
#include "quietly.h"
#include "window.h"
#include "editor/editor_state.h"
#include "files/file_names.h"

namespace host::window {
namespace {

constexpr std::string_view kDrivePrefix = "C:\\";
std::string shownName;

}  // namespace

std::string TitleForImage(std::string_view typedName) {
  if (typedName.empty()) return kWindowTitle;
  std::string fullName;
  // A name the editor has loaded or saved resolves; any other shows no name.
  if (!RunQuietly([&] { fullName = files::ResolveFileName(typedName, files::NameUse::ImageFile); }))
    return kWindowTitle;
  fullName = LongNameOf(fullName);  // spaceship.tvk, not its alias
  if (fullName.starts_with(kDrivePrefix)) fullName.erase(0, kDrivePrefix.size());
  return fullName + " - " + kWindowTitle;
}

void ShowImageNameInTitle() {
  const std::string& typedName = editor::State().ImageFileName;
  if (typedName == shownName) return;
  shownName = typedName;
  SetWindowTitle(TitleForImage(typedName).c_str());
}

}  // namespace host::window
