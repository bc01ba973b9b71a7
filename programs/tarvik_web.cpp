// tarvik_web: the editor in a web page (built with emscripten). Each run is
// recorded, in memory, as a replay script that the page offers for download;
// a new run starts a new script.
#include <emscripten/emscripten.h>

#include "posix/host_names.h"
#include "replay/recorder.h"
#include "version.h"
#include "web/presentation.h"
#include "web/web_host.h"

namespace {

constexpr const char* kVersion = "tarvik-web " TARVIK_VERSION;

void BeginRun() {
  host::replay::OpenRecordingInMemory({});
  host::replay::BeginRecording(host::Current(), kVersion, host::web::ShownSizeText());
}

void EndRun() { host::replay::EndRecording(); }

}  // namespace

// The script so far, complete at any moment, as bytes: a `type` line holds
// typed characters in the PC character set, not UTF-8. The page may call
// these while the editor is suspended; the script does not change meanwhile.
extern "C" {

EMSCRIPTEN_KEEPALIVE const char* tarvik_run_script() { return host::replay::RecordedScript().data(); }

EMSCRIPTEN_KEEPALIVE double tarvik_run_script_length() {
  return static_cast<double>(host::replay::RecordedScript().size());
}

}  // extern "C"

int main() {
  // The browser's file system keeps names in UTF-8: ü is kept as ü.
  host::posix::NameFilesInUnicode(true);
  host::web::RunEditorInPage({BeginRun, EndRun});
}
