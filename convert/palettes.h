// A palette in any format the converter reads, told by its content, made into
// the colour values of the 16 attributes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "editor_files.h"
#include "formats/palette_fit.h"

namespace convert {

constexpr std::size_t kLargestTextFile = 1 << 20;  // far beyond any real palette
constexpr std::string_view kEditorPaletteKind = "the editor's palette file";

// Any palette: the editor's palette file, a GIMP or JASC palette, a hex list.
// Text beyond kLargestTextFile is refused.
LoadedPalette LoadPalette(const std::string& path, const PaletteChoice& choice);
LoadedPalette DecodePalette(std::span<const std::uint8_t> bytes, const PaletteChoice& choice, const std::string& path);

// The palette of --palette: the default palette when none is named.
LoadedPalette PaletteInForce(const std::string& path, const PaletteChoice& choice);

}  // namespace convert
