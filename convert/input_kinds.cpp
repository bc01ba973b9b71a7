#include "input_kinds.h"

#include <string_view>

#include "convert_host.h"
#include "files/image_file.h"
#include "formats/exchange_palettes.h"
#include "formats/icon_read.h"
#include "formats/png.h"

namespace convert {
namespace {

struct Found {
  InputKind kind;
  std::string name;     // "a PNG", ...
  std::string command;  // what reads it
};

// Only what a file's first bytes say for certain; the editor's palette
// file, plain text of numbers, is never told apart from other text.
bool Identify(std::span<const std::uint8_t> bytes, Found& found) {
  if (IsPng(bytes))
    found = {InputKind::Png, "a PNG", "from-png"};
  else if (IsIconFile(bytes))
    found = {InputKind::Icon, "an icon (ICO)", "from-ico"};
  else if (IsCursorFile(bytes))
    found = {InputKind::Icon, "a cursor (CUR)", "from-cur"};
  else if (!bytes.empty() && bytes[0] == files::kImageMarker)
    found = {InputKind::ImageFile, "the editor's image file", "to-png, to-ico or to-cur"};
  else {
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (!LooksLikeExchangePalette(text)) return false;
    const Decoded<ExchangePalette> parsed = ParseExchangePalette(text);
    found = {InputKind::Palette, parsed ? "a " + std::string(FormatName(parsed.value->format)) : "a palette",
             "import-palette (or --palette)"};
  }
  return true;
}

}  // namespace

void RequireInputKind(const std::string& path, std::span<const std::uint8_t> bytes, InputKind wanted) {
  Found found{};
  if (Identify(bytes, found) && found.kind != wanted)
    throw Failure{path, "this is " + found.name + "; use " + found.command};
}

std::string EditorRefusalAdvice(std::span<const std::uint8_t> bytes, InputKind opens) {
  // The editor's palette file is never identified: any palette found is
  // another program's.
  Found found{};
  if (!Identify(bytes, found) || (found.kind == opens && opens != InputKind::Palette)) return {};
  return "this is " + found.name + "; use tarvik-convert " + found.command;
}

}  // namespace convert
