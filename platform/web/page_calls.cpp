// What the page calls: its input events, and the system's own code for the
// drive list (file names, the picture of an image file). The page may call
// these while the editor is suspended; none of them suspends.
#include <emscripten/emscripten.h>

#include <array>
#include <cstdint>
#include <string>

#include "keys.h"
#include "presentation.h"
#include "stage.h"
#include "web_host.h"
#include "files/file_names.h"
#include "files/image_file.h"
#include "runtime/errors.h"
#include "scaling/scale_mode.h"
#include "screen/display/display.h"
#include "screen/drawing/block.h"

namespace {

// The modifier flags of tarvik_key_down, as page.js packs them.
constexpr int kCtrl = 1, kAlt = 2, kShift = 4, kMeta = 8, kAltGraph = 16, kNumLock = 32;
constexpr int kLeftButton = 1, kRightButton = 2;  // the bits of PointerEvent.buttons

constexpr int kImageSide = 20;
constexpr std::string_view kDriveRoot = "C:\\";

// Runs a piece of the system for the page; false when it raised an error,
// whose report is kept off the screen. The editor's display is put back as
// it was.
template <typename Action>
bool RunForPage(Action action) {
  static screen::DisplayState saved;
  saved = screen::Display();
  host::web::SetConsoleQuiet(true);
  bool done = true;
  try {
    action();
  } catch (const runtime::ProgramEnd&) {
    done = false;
  }
  host::web::SetConsoleQuiet(false);
  screen::Display() = saved;
  return done;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void tarvik_pointer(double x, double y, double shownWidth, double shownHeight, int buttons) {
  scaling::PicturePoint point = host::web::ToPicture(host::web::CurrentStage(), x, y, shownWidth, shownHeight);
  host::web::TakePointer({(buttons & kLeftButton) != 0, (buttons & kRightButton) != 0, point.x, point.y});
}

EMSCRIPTEN_KEEPALIVE int tarvik_key_down(const char* key, const char* code, int modifiers) {
  host::web::KeyPress press{key, code, (modifiers & kCtrl) != 0, (modifiers & kAlt) != 0, (modifiers & kShift) != 0,
                            (modifiers & kMeta) != 0, (modifiers & kAltGraph) != 0, (modifiers & kNumLock) != 0};
  bool taken = host::web::KeyPressed(host::web::Input().keyboard, press);
  host::web::RingForDroppedKeys();
  return taken ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void tarvik_key_up(const char* code) {
  host::web::KeyReleased(host::web::Input().keyboard, code);
  host::web::RingForDroppedKeys();
}

// Fits the canvas to a stage of this many device pixels, shown in the scale
// mode named (sharp when the name is none of them); returns the name taken.
EMSCRIPTEN_KEEPALIVE const char* tarvik_fit_stage(const char* modeName, double width, double height) {
  const scaling::ScaleMode mode = scaling::ScaleModeNamed(modeName).value_or(scaling::kDefaultScaleMode);
  host::web::FitStage(host::web::StageFor(mode, width, height));
  return scaling::ScaleModeName(mode).data();
}

// Where the picture is on the canvas, in canvas pixels: x, y, width, height.
EMSCRIPTEN_KEEPALIVE const int* tarvik_picture_area() {
  static std::array<int, 4> area;
  const scaling::Area& shown = host::web::CurrentStage().area;
  area = {shown.x, shown.y, shown.w, shown.h};
  return area.data();
}

EMSCRIPTEN_KEEPALIVE double tarvik_passes() { return static_cast<double>(host::web::Input().passes); }

// The name an uploaded file takes on drive C:, as the editor would create a
// file typed with that name; empty when the editor could not name it so.
EMSCRIPTEN_KEEPALIVE const char* tarvik_drive_name(const char* uploadName) {
  static std::string entry;
  entry.clear();
  std::string name = uploadName;
  for (char c : name)
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\\' || c == '/') return "";  // no 8.3 name of the root
  RunForPage([&] {
    std::string full = files::ResolveFileName(name, files::NameUse::PaletteFile);
    if (full.starts_with(kDriveRoot) && full.find('\\', kDriveRoot.size()) == std::string::npos)
      entry = full.substr(kDriveRoot.size());
  });
  return entry.c_str();
}

// The 20 by 20 picture of an image file in the drive's folder, in the mode's
// default colours (RGBA), loaded as LOAD IMAGE loads it right after start;
// null when the file holds no 20 by 20 block.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* tarvik_image_rgba(const char* hostName) {
  static std::array<std::uint8_t, kImageSide * kImageSide * 4> rgba;
  std::array<std::uint8_t, files::kBlockBufferBytes> buffer{};
  bool shown = RunForPage([&] {
    files::LoadMemoryImageAtPath(hostName, buffer);
    const screen::UnpackedBlock block = screen::UnpackBlock(buffer);
    if (block.width != kImageSide || block.height != kImageSide) runtime::RaiseError(runtime::ErrorCode::BadFileMode);
    for (std::size_t at = 0; at < block.pixels.size(); ++at) {
      const screen::Rgb colour = screen::ColourValueToRgb(screen::kDefaultPalette[block.pixels[at] & 0x0F]);
      rgba[at * 4] = colour.r;
      rgba[at * 4 + 1] = colour.g;
      rgba[at * 4 + 2] = colour.b;
      rgba[at * 4 + 3] = 255;
    }
  });
  return shown ? rgba.data() : nullptr;
}

}  // extern "C"
