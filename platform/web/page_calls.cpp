// What the page calls: its input events, and the system's own code for the
// drive list (file names, the picture of an image file). The page may call
// these while the editor is suspended; none of them suspends.
#include <emscripten/emscripten.h>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "files/file_names.h"
#include "files/image_file.h"
#include "files/unicode_names.h"
#include "kept_work.h"
#include "keys.h"
#include "presentation.h"
#include "runtime/errors.h"
#include "scaling/scale_mode.h"
#include "screen/display/display.h"
#include "screen/drawing/block.h"
#include "stage.h"
#include "web_host.h"

namespace {

constexpr int kLeftButton = 1, kRightButton = 2;  // the bits of PointerEvent.buttons

// The modifiers' names between spaces, ended by a null.
constexpr std::size_t kModifierNamesSize = [] {
  std::size_t size = 0;
  for (const auto& modifier : host::web::kModifiers) size += modifier.first.size() + 1;
  return size;
}();
constexpr std::array<char, kModifierNamesSize> kModifierNames = [] {
  std::array<char, kModifierNamesSize> names{};
  std::size_t at = 0;
  for (const auto& modifier : host::web::kModifiers) {
    if (at) names[at++] = ' ';
    for (char c : modifier.first) names[at++] = c;
  }
  return names;
}();

constexpr int kImageSide = 20;
constexpr std::string_view kDriveRoot = "C:\\";
constexpr std::string_view kForbiddenInNames = "\"+,:;<=>[]|";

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

std::string refusal;  // why tarvik_drive_name refused its name

// The rule of the editor's file names that a name it refused breaks, as the
// name rules check them in turn; the name has no separator.
std::string RuleBroken(std::string_view name, int refused) {
  using runtime::ErrorCode;
  switch (static_cast<ErrorCode>(refused)) {
    case ErrorCode::BadFileNameOrNumber: return "the name is empty";
    case ErrorCode::IllegalFunctionCall:
      return "KYBD:, SCRN:, CONS:, COM1:, COM2:, LPT1:, LPT2:, LPT3: and PIPE: name devices, not files";
    case ErrorCode::DeviceUnavailable: return "the only drive is C:";
    case ErrorCode::BadFileName: break;
    default: return "the editor refuses it";
  }
  if (name.size() >= 2 && name[1] == ':') name.remove_prefix(2);  // the drive, C:
  if (!name.empty() && name.front() == '.') return "a name cannot begin with a dot";
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 32)
      return "\"" + files::UnicodeNameOf(std::string_view(&c, 1)) +
             "\" is not allowed in a name (nor is any other of the codes below 32)";
    if (kForbiddenInNames.find(c) != std::string_view::npos)
      return "\"" + files::UnicodeNameOf(std::string_view(&c, 1)) +
             "\" is not allowed in a name (nor is any of \" + , : ; < = > [ ] |)";
  }
  if (name.find('.') != name.rfind('.')) return "a name has at most one dot";
  if (name.find_first_of("*?") != std::string_view::npos)
    return "* and ? stand for other names and are not allowed in one";
  return "the editor refuses it";
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void tarvik_pointer(double x, double y, double shownWidth, double shownHeight, int buttons) {
  scaling::PicturePoint point = host::web::ToPicture(host::web::CurrentStage(), x, y, shownWidth, shownHeight);
  host::web::TakePointer({(buttons & kLeftButton) != 0, (buttons & kRightButton) != 0, point.x, point.y});
}

// The names of the modifiers whose flags tarvik_key_down takes, in the order
// of their bits, between spaces.
EMSCRIPTEN_KEEPALIVE const char* tarvik_modifier_names() { return kModifierNames.data(); }

EMSCRIPTEN_KEEPALIVE int tarvik_key_down(const char* key, const char* code, int modifiers) {
  const host::web::BrowserKey press = host::web::BrowserKeyOf(key, code, modifiers);
  // Ctrl+Z undoes, Ctrl+Y and Ctrl+Shift+Z redo, in the main loop only; the
  // letters are the layout's.
  const std::string_view letter = press.key;
  const bool z = letter == "z" || letter == "Z", y = letter == "y" || letter == "Y";
  const bool history = press.ctrl && !press.alt && !press.meta && !press.altGraph && (z || (y && !press.shift));
  if (history && host::web::AskForHistoryStep(y || press.shift)) return 1;
  bool taken = host::web::KeyPressed(host::web::Input().keyboard, press);
  host::web::RingForDroppedKeys();
  return taken ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void tarvik_key_up(const char* code) {
  host::web::KeyReleased(host::web::Input().keyboard, code);
  host::web::RingForDroppedKeys();
}

// Fits the canvas to a stage of this many device pixels, shown in the scale
// mode named (sharp when the name is none of them), at the zoom it had;
// returns the name taken.
EMSCRIPTEN_KEEPALIVE const char* tarvik_fit_stage(const char* modeName, double width, double height) {
  const scaling::ScaleMode mode = scaling::ScaleModeNamed(modeName).value_or(scaling::kDefaultScaleMode);
  host::web::FitStage(host::web::Refitted(host::web::CurrentStage(), mode, width, height));
  return scaling::ScaleModeName(mode).data();
}

// Zooms the view by `factor` and moves the picture point at canvas point
// (fromX, fromY) to (toX, toY), in canvas pixels (a pinch, a pan, the wheel,
// the panel's buttons); the canvas shows it at once.
EMSCRIPTEN_KEEPALIVE void tarvik_move_view(double factor, double fromX, double fromY, double toX, double toY) {
  host::web::FitStage(host::web::Moved(host::web::CurrentStage(), factor, fromX, fromY, toX, toY));
}

// The view's zoom: 1 when the whole screen is shown.
EMSCRIPTEN_KEEPALIVE double tarvik_view_zoom() { return host::web::CurrentStage().zoom; }

// Where the picture is on the canvas, in canvas pixels: x, y, width, height.
EMSCRIPTEN_KEEPALIVE const int* tarvik_picture_area() {
  static std::array<int, 4> area;
  const scaling::Area& shown = host::web::CurrentStage().area;
  area = {shown.x, shown.y, shown.w, shown.h};
  return area.data();
}

// The panel's Undo (0) and Redo (1); 1 when the editor takes it.
EMSCRIPTEN_KEEPALIVE int tarvik_history_step(int redo) { return host::web::AskForHistoryStep(redo != 0) ? 1 : 0; }

// The page's setting "Undo with Ctrl+Z and Ctrl+Y".
EMSCRIPTEN_KEEPALIVE void tarvik_set_undo(int on) { host::web::SetUndoOn(on != 0); }

// The run's unsaved work on the drive: 1 when tarvik_keep_work would change
// what is kept, which it brings up to the screen.
EMSCRIPTEN_KEEPALIVE int tarvik_work_unkept() { return host::web::WorkUnkept() ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE void tarvik_keep_work() { host::web::KeepWork(); }

EMSCRIPTEN_KEEPALIVE double tarvik_passes() { return static_cast<double>(host::web::Input().passes); }

// The name an uploaded file takes on drive C:, in UTF-8 as the drive's folder
// spells it: the name the editor gives the file when it creates one typed
// with that name (with ü and the PC character set's other letters as typed).
// Empty when the editor would refuse the name; tarvik_drive_refusal then says
// by which rule.
EMSCRIPTEN_KEEPALIVE const char* tarvik_drive_name(const char* uploadName) {
  static std::string entry;
  entry.clear();
  refusal.clear();
  std::string lacking;
  std::optional<std::string> name = files::PcNameOf(uploadName, &lacking);
  if (!name) {
    refusal = lacking.empty() ? "it holds a character the PC character set lacks"
                              : "\"" + lacking + "\" is not in the PC character set";
    return "";
  }
  if (name->find_first_of("\\/") != std::string::npos) {
    refusal = "a file goes in the root of drive C:, so its name has no \\ or /";
    return "";
  }
  int refused = 0;
  bool named = RunForPage([&] {
    try {
      std::string full = files::ResolveFileName(*name, files::NameUse::PaletteFile);
      entry = full.substr(kDriveRoot.size());
    } catch (const runtime::ProgramEnd& end) {
      refused = end.endState;
      throw;
    }
  });
  if (!named) {
    refusal = RuleBroken(*name, refused);
    return "";
  }
  // "FACE." is the file FACE, as the file services name it.
  if (!entry.empty() && entry.back() == '.') entry.pop_back();
  if (entry.empty()) {
    refusal = "it names the root of drive C:, not a file";
    return "";
  }
  entry = files::UnicodeNameOf(entry);
  return entry.c_str();
}

// Why the last name tarvik_drive_name was given is refused ("" when it was not).
EMSCRIPTEN_KEEPALIVE const char* tarvik_drive_refusal() { return refusal.c_str(); }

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
