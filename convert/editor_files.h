// The editor's own files, decoded from their bytes and made as the editor
// makes them: the image file through the block layout, apart from any
// screen; the palette file through the editor's number reading and text.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "files/image_file.h"
#include "formats/picture.h"
#include "screen/display/display.h"
#include "screen/drawing/block.h"

namespace convert {

using PaletteValues = std::array<float, screen::kAttributeCount>;  // as a palette file gives them

struct ImageFileContents {
  files::ImageHeader header;
  screen::BlockDimensions block;
  bool isImageBlock = false;  // the block's header gives 20 by 20
  bool wholeBlock = false;    // the file's data holds every byte of that block
  Picture picture{};          // when isImageBlock: as the preview shows it
};

// The bytes of an image file as LOAD IMAGE takes them right after start (into
// a buffer of zeros); a file LOAD IMAGE refuses is a Failure naming `path`.
ImageFileContents DecodeImageFile(std::span<const std::uint8_t> bytes, const std::string& path);
ImageFileContents LoadImageFile(const std::string& path);

// The bytes SAVE IMAGE writes of the picture in the preview right after start.
std::vector<std::uint8_t> ImageFileBytes(const Picture& picture);

// The 16 numbers of a palette file's bytes, read as LOAD PALETTE reads them.
PaletteValues DecodePaletteValues(std::span<const std::uint8_t> bytes, const std::string& path);

// The colour values the attributes show after LOAD PALETTE of the values
// from the mode's default palette (a value of -1 keeps the default). A value
// the editor refuses is a Failure naming the file.
ShownPalette ShowPaletteValues(const std::string& path, const PaletteValues& values);

// The bytes SAVE PALETTE writes of its table.
std::vector<std::uint8_t> PaletteFileBytes(const ShownPalette& palette);

}  // namespace convert
