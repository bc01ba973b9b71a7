// Steps several commands take: the picture of an image file or a PNG, the
// palette in force and its colours.
#pragma once

#include <array>
#include <string>

#include "commands.h"
#include "editor_files.h"
#include "formats/png.h"
#include "formats/png_import.h"

namespace convert {

Colours ColoursOf(const ShownPalette& palette);

// The palette of --palette (the default one when none is named), its
// remarks written.
ShownPalette PaletteFor(const Options& options);

// How the palette in force is named in remarks.
std::string PaletteName(const Options& options);

// The options of from-png (and from-ico) as the picture's import takes them.
ImportOptions ImportOptionsFor(const Options& options);

// The PNG file's whole picture; a file above kLargestPngFile is refused.
PngImage LoadPng(const std::string& path);

// The 20 by 20 picture of an image file; any other block, or a file short of
// its block, is a Failure.
Picture ImagePicture(const std::string& in);

}  // namespace convert
