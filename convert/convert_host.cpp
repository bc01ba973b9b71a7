/*
 * Carries the converter's remarks and turns errors of the system's code into Failures. The quiet
 * flag and the installed host are shared by the whole process, so the host must be installed
 * before RunSystem is used.
 */
#include "convert_host.h"

#include <cstdio>

#include "formats/messages.h"

#include "files/text_file.h"
#include "none/none_host.h"
#include "runtime/errors.h"

namespace convert {

namespace {
bool quietRun = false;
}  // namespace

void Note(const std::string& file, const std::string& text) {
  if (!quietRun) std::fprintf(stderr, "%s: %s\n", Printable(file).c_str(), text.c_str());
}

void SetQuiet(bool quiet) { quietRun = quiet; }
bool Quiet() { return quietRun; }

void InstallConverterHost() { host::none::InstallNoneHost().mouseInstalled = false; }

// Only ProgramEnd is translated; other exceptions, a Failure among them, pass through. The gloss
// is tested before use because calling an empty std::function throws.
void RunSystem(const std::string& file, const std::function<void()>& action, const Gloss& gloss) {
  try {
    action();
  } catch (const runtime::ProgramEnd& end) {
    files::CloseAllFiles();
    host::none::CurrentNoneHost().console.clear();  // the report says no more than the message
    std::string message(runtime::ErrorMessage(end.endState));
    std::string detail = gloss ? gloss(end.endState) : std::string();
    if (!detail.empty()) message += " (" + detail + ")";
    throw Failure{file, message};
  }
}

}  // namespace convert
