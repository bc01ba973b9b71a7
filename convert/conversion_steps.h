// Steps several commands take: the picture of an image file, the palette in
// force and its colours, a path's last component.
#pragma once

#include <array>
#include <string>

#include "commands.h"
#include "editor_files.h"

namespace convert {

using Colours = std::array<screen::Rgb, screen::kAttributeCount>;

Colours ColoursOf(const ShownPalette& palette);

// The palette of --palette (the default one when none is named), its
// remarks written.
ShownPalette PaletteFor(const Options& options);

// The 20 by 20 picture of an image file; any other block, or a file short of
// its block, is a Failure.
Picture ImagePicture(const std::string& in);

std::string BaseName(const std::string& path);

}  // namespace convert
