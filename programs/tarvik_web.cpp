// tarvik_web: the editor in a web page (built with emscripten). Each run is
// recorded, in memory, as a replay script that the page offers for download;
// a new run starts a new script.
#include <emscripten/emscripten.h>

#include "editor/editor_state.h"
#include "posix/host_names.h"
#include "replay/recorder.h"
#include "version.h"
#include "web/presentation.h"
#include "web/recovered_icon.h"
#include "web/web_host.h"

namespace {

constexpr const char* kVersion = "tarvik-web " TARVIK_VERSION;

void BeginRun(const editor::StartFiles& start) {
  // The script carries the drive's files, so that it runs in an empty folder.
  host::replay::RecordingRequest request;
  request.carryFiles = true;
  request.namesInUnicode = true;
  host::replay::OpenRecordingInMemory(request);
  host::replay::BeginRecording(host::Current(), kVersion, host::web::ShownSizeText(), start);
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

// "Recover the icon": offered when the drive holds kept work; the next run
// then starts with it, at once while a run goes on (1 when it does).
EMSCRIPTEN_KEEPALIVE int tarvik_icon_recoverable() { return host::web::IconRecoverable() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE int tarvik_recover_in_next_run() { return host::web::RecoverInNextRun() ? 1 : 0; }

// A .tvk or .pal file (or both) the system opened the page with, put on the
// drive: 1 when a new run opens them (the page then wakes the editor), 0 when
// that would lose unsaved work or the editor is busy at a prompt.
EMSCRIPTEN_KEEPALIVE int tarvik_open_launched(const char* image, const char* palette) {
  return host::web::OpenWhenNothingIsLost({image, palette, false}) ? 1 : 0;
}

// The icon and its palette as SAVE IMAGE and SAVE PALETTE would write them
// now, for a share link: 1 when both are written to the two paths.
EMSCRIPTEN_KEEPALIVE int tarvik_write_icon_pair(const char* image, const char* palette) {
  return host::web::KeepIconPair(image, palette) ? 1 : 0;
}

// The name the image was last saved or loaded under, as it was typed (empty
// for none): what a share link is named by.
EMSCRIPTEN_KEEPALIVE const char* tarvik_image_name() { return editor::State().ImageFileName.c_str(); }

// A file the page put on the drive (an upload, an undo) during the run, by
// its name in the drive's folder.
EMSCRIPTEN_KEEPALIVE void tarvik_record_file(const char* name) { host::replay::RecordCreatedFile(name); }
// A file the page took away from the drive during the run.
EMSCRIPTEN_KEEPALIVE void tarvik_record_deleted_file(const char* name) { host::replay::RecordDeletedFile(name); }

}  // extern "C"

// The page may name an image and a palette on drive C: for the first run to
// open (a share link's).
int main(int argc, char** argv) {
  // The browser's file system keeps names in UTF-8: ü is kept as ü.
  host::posix::NameFilesInUnicode(true);
  if (argc == 3) host::web::OpenInNextRun({argv[1], argv[2], false});
  host::web::RunEditorInPage({BeginRun, EndRun});
}
