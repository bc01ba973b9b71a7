/*
 * One process-wide flag picks the spelling for both directions, so a name comes back as it went
 * only if the flag has not changed between.
 */
#include "host_names.h"

#include <optional>

#include "files/unicode_names.h"

namespace host::posix {
namespace {

bool inUnicode = false;

}  // namespace

void NameFilesInUnicode(bool unicode) { inUnicode = unicode; }

std::string HostSpellingOf(std::string_view editorName) {
  return inUnicode ? files::UnicodeNameOf(editorName) : std::string(editorName);
}

std::string EditorSpellingOf(std::string_view hostName) {
  if (!inUnicode) return std::string(hostName);
  return files::PcNameOf(hostName).value_or(std::string());
}

}  // namespace host::posix
