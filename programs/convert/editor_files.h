// The editor's own files, read and written through the editor's own code: the
// image file through the file layer and the block capture and placement on
// the display, the palette file through the text-file layer.
#pragma once

#include <array>
#include <string>

#include "files/image_file.h"
#include "screen/drawing/block.h"
#include "screen/display/display.h"

namespace convert {

constexpr int kImageSide = 20;
using Picture = std::array<std::array<screen::Attribute, kImageSide>, kImageSide>;  // [y][x]

using PaletteValues = std::array<float, screen::kAttributeCount>;      // as a palette file gives them
using ShownPalette = std::array<screen::ColourValue, screen::kAttributeCount>;  // what each attribute shows

struct ImageFileContents {
  files::ImageHeader header;
  screen::BlockDimensions block;
  bool isImageBlock = false;  // the block's header gives 20 by 20
  bool wholeBlock = false;    // the file's data holds every byte of that block
  Picture picture{};          // when isImageBlock: as the preview shows it
};

// Loads the file as LOAD IMAGE does right after start (into a buffer of
// zeros) and, when it holds a 20 by 20 block, places it where the preview is.
ImageFileContents LoadImageFile(const std::string& path);

// Writes the picture as SAVE IMAGE writes the preview right after start.
void SaveImageFile(const std::string& path, const Picture& picture);

// The 16 numbers of a palette file, read as LOAD PALETTE reads them.
PaletteValues ReadPaletteValues(const std::string& path);

// The colour values the attributes show after LOAD PALETTE of the values
// from the mode's default palette (a value of -1 keeps the default). A value
// the editor refuses is a Failure naming the file.
ShownPalette ShowPaletteValues(const std::string& path, const PaletteValues& values);

// The default palette, or the one a palette file sets when a path is given.
ShownPalette LoadShownPalette(const std::string& path);

// Writes the colour values as SAVE PALETTE writes its table.
void SavePaletteFile(const std::string& path, const ShownPalette& palette);

}  // namespace convert
