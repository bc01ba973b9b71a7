/*
 * Sets up the host without a mouse, and runs actions in the editor's code so that a ProgramEnd
 * thrown there leaves as a Failure naming the file.
 */
#include "convert_host.h"

#include "files/text_file.h"
#include "none/none_host.h"
#include "runtime/errors.h"

namespace convert {

void InstallConverterHost() { none::InstallNoneHost().mouseInstalled = false; }

void RunSystem(const std::string& file, const std::function<void()>& action, const Gloss& gloss) {
  try {
    action();
  } catch (const runtime::ProgramEnd& end) {
    // An action that threw may have left its file open.
    files::CloseAllFiles();
    none::CurrentNoneHost().console.clear();  // the report says no more than the message
    std::string message(runtime::ErrorMessage(end.endState));
    std::string detail = gloss ? gloss(end.endState) : std::string();
    if (!detail.empty()) message += " (" + detail + ")";
    throw Failure{file, message};
  }
}

}  // namespace convert
