#include "programs/convert/convert_host.h"

#include "files/text_file.h"
#include "host/host.h"
#include "runtime/errors.h"

namespace convert {
namespace {

// The report is "\r\n" MESSAGE " in module " ... "\r\n".
constexpr std::string_view kReportStart = "\r\n";
constexpr std::string_view kReportPlace = " in module ";

std::string report;

bool NoMouse() { return false; }
host::MouseReading NoReading() { return {}; }
void NoPointer(bool) {}
// No system code the converter runs reads the keyboard; should one ask, the
// run ends as when a script runs out of keys.
host::Key NoKey() { throw runtime::ProgramEnd{0}; }
bool NoKeyWaiting() { return false; }
void NothingTypedAhead() {}
void CollectReport(std::uint8_t byte) { report.push_back(static_cast<char>(byte)); }
bool NotTheScreen() { return false; }
void NoBell() {}

const host::Host kConverterHost = {NoMouse,      NoReading,     NoPointer,    NoKey,  NoKeyWaiting,
                                   NothingTypedAhead, CollectReport, NotTheScreen, NoBell};

}  // namespace

void InstallConverterHost() { host::Install(kConverterHost); }

std::string TakeReportMessage() {
  std::string_view text = report;
  if (text.starts_with(kReportStart)) text.remove_prefix(kReportStart.size());
  std::string message(text.substr(0, text.find(kReportPlace)));
  report.clear();
  return message;
}

void RunSystem(const std::string& file, const std::function<void()>& action, const Gloss& gloss) {
  try {
    action();
  } catch (const runtime::ProgramEnd& end) {
    files::CloseAllFiles();
    std::string message = TakeReportMessage();
    if (message.empty()) message = runtime::ErrorMessage(end.endState);
    std::string detail = gloss ? gloss(end.endState) : std::string();
    if (!detail.empty()) message += " (" + detail + ")";
    throw Failure{file, message};
  }
}

}  // namespace convert
