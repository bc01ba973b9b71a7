/*
 * Makes a LoadedPalette from a palette file, or from the default when no path is given.
 * PaletteInForce passes a named path to LoadPalette, which reads the bytes, turns away other kinds
 * of file and leaves the rest to DecodePalette.
 */
#include "palettes.h"

#include "convert_host.h"
#include "formats/exchange_palettes.h"
#include "input_kinds.h"
#include "whole_files.h"

namespace convert {
namespace {

bool LooksLikeExchange(std::span<const std::uint8_t> bytes) {
  const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return LooksLikeExchangePalette(text);
}

}  // namespace

LoadedPalette DecodePalette(std::span<const std::uint8_t> bytes, const PaletteChoice& choice, const std::string& path) {
  if (LooksLikeExchange(bytes)) {
    const ExchangePalette parsed =
        Take(ParseExchangePalette(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())), path);
    // `choice` matters in this branch alone; the editor's file is not fitted.
    return Take(FitColours(parsed.colours, choice, std::string(FormatName(parsed.format))), path);
  }
  PaletteValues values{};
  try {
    // The last format tried, so a Failure here means that none matched, and the message is widened
    // to name them all.
    values = DecodePaletteValues(bytes, path);
  } catch (const Failure& failure) {
    throw Failure{path,
                  "no palette of the formats tried (GIMP palette, JASC palette, hex list, the editor's palette "
                  "file); as the editor's palette file: " +
                      failure.message};
  }
  LoadedPalette palette;
  palette.kind = kEditorPaletteKind;
  palette.values = ShowPaletteValues(path, values);
  return palette;
}

LoadedPalette LoadPalette(const std::string& path, const PaletteChoice& choice) {
  const std::vector<std::uint8_t> bytes =
      ReadWholeFile(path, kLargestTextFile, PastLimit::Refuse, "larger than 1 MiB, too large for a palette");
  // Must come before decoding: a PNG is then refused with the command that reads it, not as a bad
  // palette.
  RequireInputKind(path, bytes, InputKind::Palette);
  return DecodePalette(bytes, choice, path);
}

LoadedPalette PaletteInForce(const std::string& path, const PaletteChoice& choice) {
  if (path.empty()) {
    LoadedPalette palette;
    palette.values = screen::kDefaultPalette;
    palette.kind = "the default palette";
    return palette;
  }
  return LoadPalette(path, choice);
}

}  // namespace convert
