#include "window_title.h"

#include <optional>

#include "editor/editor_state.h"
#include "files/file_names.h"
#include "kept_work/unsaved_work.h"
#include "kept_work/work_keeper.h"
#include "long_names.h"
#include "quietly.h"
#include "window.h"

namespace host::window {
namespace {

constexpr std::string_view kDrivePrefix = "C:\\";
constexpr std::string_view kUnsavedMark = "* ";

struct ShownTitle {
  std::string name;
  bool unsaved = false;
  std::string notices;
  bool operator==(const ShownTitle&) const = default;
};

ShownTitle shown;
std::string keptWorkNotice;              // while it is wanted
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

std::string KeptWorkNotice(std::string_view command) { return " - unsaved work kept: " + std::string(command); }

std::string NotKeptNotice(std::string_view fault) { return " - unsaved work is not kept: " + std::string(fault); }

std::string TitleForImage(std::string_view typedName, bool unsaved, std::string_view notices) {
  std::string name = ShownName(typedName);
  std::string title;
  if (!name.empty()) title = name + " ";
  if (unsaved) title += kUnsavedMark;
  if (!title.empty()) title += "- ";
  title += kWindowTitle;
  title += notices;
  return title;
}

void ShowKeptWorkNotice(std::string_view command) {
  keptWorkNotice = KeptWorkNotice(command);
  shown = ShownTitle{{}, false, keptWorkNotice};
  SetWindowTitle(TitleForImage({}, false, keptWorkNotice).c_str());
}

namespace {

// The image last saved or loaded: none after NEW, the one before after its undo.
ShownTitle TitleWanted() {
  const std::string& name = editor::State().LastSaveOrLoad.imageName;
  if (!nameAtStart) nameAtStart = name;
  if (name != *nameAtStart) keptWorkNotice.clear();
  std::string notices = keptWorkNotice;
  if (std::string fault = KeepingFault(); !fault.empty()) notices += NotKeptNotice(fault);
  return {name, NotedWorkDiffers(), notices};
}

}  // namespace

std::string TitleNow() {
  const ShownTitle now = TitleWanted();
  return TitleForImage(now.name, now.unsaved, now.notices);
}

void ForgetTitle() {
  shown = ShownTitle{};
  keptWorkNotice.clear();
  nameAtStart.reset();
}

void ShowImageNameInTitle() {
  ShownTitle now = TitleWanted();
  if (now == shown) return;
  shown = now;
  SetWindowTitle(TitleForImage(now.name, now.unsaved, now.notices).c_str());
}

}  // namespace host::window
