#include "recovered_icon.h"

#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <span>

#include "web_host.h"
#include "editor/editor_state.h"
#include "editor/layout.h"
#include "files/image_file.h"
#include "files/text_file.h"
#include "runtime/errors.h"
#include "screen/display/display.h"
#include "screen/drawing/block.h"

namespace host::web {
namespace {

// In the drive's folder, which is the current one; a name that starts with
// "." is never listed.
constexpr const char* kImage = ".recovered.tvk";
constexpr const char* kPalette = ".recovered.pal";
constexpr int kPaletteFileNumber = 1;

bool IsFile(const char* path) {
  struct stat status {};
  return stat(path, &status) == 0 && S_ISREG(status.st_mode);
}

// The pair, the palette holding the values given.
bool KeepPair(const char* image, const char* palette, const std::array<float, 16>& values) {
  unlink(image);  // a palette written now never pairs with an older image
  SetConsoleQuiet(true);
  bool kept = true;
  try {
    // What SAVE IMAGE would write now: BlockBuffer with the preview captured over its start.
    std::array<std::uint8_t, files::kBlockBufferBytes> block = editor::State().BlockBuffer;
    screen::CaptureBlock(editor::kPreviewLeft, editor::kPreviewTop, editor::kPreviewRight, editor::kPreviewBottom,
                         block);
    files::OpenFileAtPath(palette, kPaletteFileNumber, files::FileMode::Output);
    for (float value : values) files::WriteNumberLine(kPaletteFileNumber, value);
    files::CloseFile(kPaletteFileNumber);
    files::SaveMemoryImageAtPath(image, std::span(block).first(files::kImageDataBytes), files::kBlockBufferOffset);
  } catch (const runtime::ProgramEnd&) {
    files::CloseAllFiles();  // a palette half written is dropped, not finished
    kept = false;
  }
  SetConsoleQuiet(false);
  return kept;
}

}  // namespace

// The colours the display shows, which a loaded palette or a step has set
// and the start has not (the editor's own table starts at 0 to 15).
bool KeepRecoveredIcon() {
  std::array<float, 16> shown{};
  for (std::size_t i = 0; i < shown.size(); ++i) shown[i] = screen::Display().palette[i];
  return KeepPair(kImage, kPalette, shown);
}

bool KeepIconPair(const char* image, const char* palette) {
  return KeepPair(image, palette, editor::State().PaletteTable);
}

bool RecoveredIconKept() { return IsFile(kImage) && IsFile(kPalette); }

editor::StartFiles RecoveredIconStart() { return {kImage, kPalette, true}; }

}  // namespace host::web
