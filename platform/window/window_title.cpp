#include "window_title.h"

#include <optional>

#include "long_names.h"
#include "quietly.h"
#include "kept_work/unsaved_work.h"
#include "window.h"
#include "editor/editor_state.h"
#include "files/file_names.h"

namespace host::window {
namespace {

constexpr std::string_view kDrivePrefix = "C:\\";
constexpr std::string_view kUnsavedMark = "* ";

struct ShownTitle {
  std::string name;
  bool unsaved = false;
  bool notice = false;
  bool operator==(const ShownTitle&) const = default;
};

ShownTitle shown;
bool noticeWanted = false;
std::optional<std::string> nameAtStart;  // the notice stays until another name is shown

// The name a title shows for a typed name; empty when it shows none.
std::string ShownName(std::string_view typedName) {
  if (typedName.empty()) return {};
  std::string fullName;
  // A name the editor has loaded or saved resolves; any other shows no name.
  if (!RunQuietly([&] { fullName = files::ResolveFileName(typedName, files::NameUse::ImageFile); })) return {};
  fullName = LongNameOf(fullName);  // spaceship.tvk, not its alias
  if (fullName.starts_with(kDrivePrefix)) fullName.erase(0, kDrivePrefix.size());
  return fullName;
}

}  // namespace

std::string TitleForImage(std::string_view typedName, bool unsaved, bool notice) {
  std::string name = ShownName(typedName);
  std::string title;
  if (!name.empty()) title = name + " ";
  if (unsaved) title += kUnsavedMark;
  if (!title.empty()) title += "- ";
  title += kWindowTitle;
  if (notice) title += kKeptWorkNotice;
  return title;
}

void ShowKeptWorkNotice() {
  noticeWanted = true;
  SetWindowTitle(TitleForImage({}, false, true).c_str());
  shown = ShownTitle{{}, false, true};
}

namespace {

// The image last saved or loaded: none after NEW, the one before after its undo.
ShownTitle TitleWanted() {
  const std::string& name = editor::State().LastSaveOrLoad.imageName;
  if (!nameAtStart) nameAtStart = name;
  if (name != *nameAtStart) noticeWanted = false;
  return {name, NotedWorkDiffers(), noticeWanted};
}

}  // namespace

std::string TitleNow() {
  const ShownTitle now = TitleWanted();
  return TitleForImage(now.name, now.unsaved, now.notice);
}

void ShowImageNameInTitle() {
  ShownTitle now = TitleWanted();
  if (now == shown) return;
  shown = now;
  SetWindowTitle(TitleForImage(now.name, now.unsaved, now.notice).c_str());
}

}  // namespace host::window
