#include "files/file_names.h"

#include <array>
#include <vector>

#include "runtime/errors.h"

namespace files {
namespace {

using runtime::ErrorCode;
using runtime::RaiseError;

// The one drive: the directory the program was started in, whose current
// directory is its root.
constexpr char kCurrentDrive = 'C';
constexpr std::size_t kMaxFullName = 129;
constexpr std::size_t kMaxImageFullName = 128;  // with the added extension
constexpr std::string_view kImageExtension = ".TVK";

constexpr std::size_t kNamePartChars = 8;
constexpr std::size_t kExtensionChars = 3;

// A name whose fifth character is a colon after one of these names a device.
constexpr std::array<std::string_view, 9> kDeviceNames = {"KYBD", "SCRN", "CONS", "COM1", "COM2",
                                                          "LPT1", "LPT2", "LPT3", "PIPE"};
constexpr std::size_t kDeviceColonAt = 4;

constexpr std::string_view kForbiddenCharacters = "\"+,:;<=>[]|";

char UpperCase(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool NamesDevice(std::string_view name) {
  if (name.size() <= kDeviceColonAt || name[kDeviceColonAt] != ':') return false;
  for (std::string_view device : kDeviceNames) {
    bool same = true;
    for (std::size_t i = 0; i < device.size(); ++i) same = same && UpperCase(name[i]) == device[i];
    if (same) return true;
  }
  return false;
}

struct Component {
  std::string text;  // upper case, 8.3
  bool hasDot = false;
  bool hasWildcard = false;
};

// One typed component, neither "." nor "..", made into its 8.3 form.
Component NormaliseComponent(std::string_view typed) {
  if (typed.front() == '.') RaiseError(ErrorCode::BadFileName);
  Component component;
  std::string namePart;
  std::string extension;
  for (char typedChar : typed) {
    auto code = static_cast<unsigned char>(typedChar);
    if (code < 32 || kForbiddenCharacters.find(typedChar) != std::string_view::npos) RaiseError(ErrorCode::BadFileName);
    if (typedChar == '.') {
      if (component.hasDot) RaiseError(ErrorCode::BadFileName);
      component.hasDot = true;
      continue;
    }
    char c = UpperCase(typedChar);
    if (c == '*' || c == '?') component.hasWildcard = true;
    if (!component.hasDot && namePart.size() == kNamePartChars) component.hasDot = true;  // the 9th character
    if (!component.hasDot) {
      namePart.push_back(c);
    } else if (extension.size() < kExtensionChars) {
      extension.push_back(c);
    }
  }
  component.text = component.hasDot ? namePart + "." + extension : namePart;
  return component;
}

// The path after its drive, which can only be the current one.
std::string_view WithoutDrive(std::string_view path) {
  if (path.size() >= 2 && IsLetter(path[0]) && path[1] == ':') {
    if (UpperCase(path[0]) != kCurrentDrive) RaiseError(ErrorCode::DeviceUnavailable);
    path.remove_prefix(2);
  }
  return path;
}

// A relative name starts at the current directory, which is the root, so
// both kinds of name start with no component. Empty components (a doubled
// or trailing separator) are passed over.
std::vector<Component> ComponentsOf(std::string_view path) {
  std::vector<Component> components;
  while (!path.empty()) {
    std::size_t end = 0;
    while (end < path.size() && !IsSeparator(path[end])) ++end;
    std::string_view piece = path.substr(0, end);
    path.remove_prefix(end < path.size() ? end + 1 : end);
    if (piece.empty() || piece == ".") continue;
    if (piece == "..") {
      if (components.empty()) RaiseError(ErrorCode::BadFileName);
      components.pop_back();
      continue;
    }
    components.push_back(NormaliseComponent(piece));
  }
  return components;
}

std::string FullNameOf(const std::vector<Component>& components) {
  std::string fullName{kCurrentDrive};
  fullName += ":\\";
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (i > 0) fullName += '\\';
    fullName += components[i].text;
  }
  return fullName;
}

}  // namespace

std::string ResolveFileName(std::string_view typedName, NameUse use) {
  if (typedName.empty()) RaiseError(ErrorCode::BadFileNameOrNumber);
  // The host has no devices to open under these names.
  if (NamesDevice(typedName)) RaiseError(ErrorCode::IllegalFunctionCall);

  const std::vector<Component> components = ComponentsOf(WithoutDrive(typedName));
  if (!components.empty() && components.back().hasWildcard) RaiseError(ErrorCode::BadFileName);
  std::string fullName = FullNameOf(components);
  if (fullName.size() > kMaxFullName) RaiseError(ErrorCode::BadFileName);

  if (use == NameUse::ImageFile && !components.empty() && !components.back().hasDot) {
    fullName += kImageExtension;
    if (fullName.size() > kMaxImageFullName) RaiseError(ErrorCode::BadFileName);
  }
  return fullName;
}

}  // namespace files
