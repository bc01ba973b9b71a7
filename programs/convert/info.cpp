/*
 * Describes one file on standard output, as an image or a palette depending on its first byte.
 * Both descriptions are built whole before they are printed, so a Failure while loading leaves no
 * partial text. A refused palette value doesn't end the command: it is noted on its own line and
 * the next one follows.
 */
#include <cstdio>

#include "colour_match.h"
#include "commands.h"
#include "convert_host.h"
#include "editor_files.h"
#include "whole_files.h"
#include "screen/numbers/number_text.h"
#include "screen/numbers/single_to_integer.h"

namespace convert {
namespace {

constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// Pads to four digits: 1604 gives 0644.
std::string HexWord(unsigned word) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", word);
  return text;
}

void DescribeImage(const std::string& file) {
  const ImageFileContents image = LoadImageFile(file);
  const files::ImageHeader& header = image.header;
  char marker[4];
  std::snprintf(marker, sizeof marker, "%02X", header.marker);
  std::string text = "image file " + file + "\n";
  text += "marker   " + std::string(marker) + "\n";
  text += "segment  " + HexWord(header.segment) + "\n";
  text += "offset   " + HexWord(header.offset) + " (" + std::to_string(header.offset) + ")\n";
  text += "length   " + HexWord(header.length) + " (" + std::to_string(header.length) + ")\n";
  text += "block    " + std::to_string(image.block.width) + " by " + std::to_string(image.block.height) + ", ";
  if (!image.isImageBlock) {
    text += "not a valid 20 by 20 block\n";
  } else {
    text += "a valid 20 by 20 block";
    if (!image.wholeBlock)
      text += "; the file holds " + std::to_string(header.length) + " of its " +
              std::to_string(screen::BlockSize(kImageSide, kImageSide)) + " bytes, the rest read as 0";
    text += "\npicture\n";
    for (const auto& row : image.picture) {
      // One digit a pixel, so attribute 11 prints as B. The index must be 0..15, the length of
      // kHexDigits.
      for (screen::Attribute a : row) text += kHexDigits[a];
      text += "\n";
    }
  }
  std::fputs(text.c_str(), stdout);
}

void DescribePalette(const std::string& file) {
  const PaletteValues values = ReadPaletteValues(file);
  std::string text = "palette file " + file + ", 16 values as the editor reads them\n";
  // Sets the entries one by one here, because ShowPaletteValues would stop at the first refused
  // value.
  screen::SetGraphicsMode(screen::kGraphicsMode);
  screen::ResetPalette();
  for (int a = 0; a < screen::kAttributeCount; ++a) {
    const float value = values[static_cast<std::size_t>(a)];
    std::string line = "attribute " + std::string(a < 10 ? " " : "") + std::to_string(a) + ": " +
                       screen::DataText(value) + " -> ";
    try {
      std::int32_t colour = 0;
      // colour lives outside the action because the line below needs it to tell -1, which leaves
      // the default in place, from a colour that was set.
      RunSystem(file, [&] {
        colour = screen::ToInteger32(value);
        screen::SetPaletteEntry(static_cast<std::int16_t>(a), colour);
      }, [](int) { return std::string("no colour value 0..63"); });
      const screen::ColourValue shown = screen::Display().palette[static_cast<std::size_t>(a)];
      line += (colour == -1 ? "keeps " : "") + ColourValueText(shown);
    } catch (const Failure& refused) {
      line += "refused by the editor: " + refused.message;
    }
    text += line + "\n";
  }
  std::fputs(text.c_str(), stdout);
}

}  // namespace

// The file is opened twice, once for the first byte and once to load it. An empty file gives -1,
// goes to the palette reader and fails there for want of values.
void Info(const std::string& file) {
  // An image file begins with its marker; anything else is read as the
  // editor reads a palette file.
  if (FirstByte(file) == files::kImageMarker)
    DescribeImage(file);
  else
    DescribePalette(file);
}

}  // namespace convert
