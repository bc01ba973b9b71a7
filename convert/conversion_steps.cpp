/*
 * Supplies the steps the commands share: loading a PNG or an image file with its size and kind
 * checked, finding the palette in force, and translating the command line's options for the
 * import. The loaders raise a Failure naming the file, so a command that gets a value back can use
 * it without further tests.
 */
#include "conversion_steps.h"

#include "convert_host.h"
#include "input_kinds.h"
#include "whole_files.h"

namespace convert {

Colours ColoursOf(const ShownPalette& palette) {
  Colours colours{};
  for (std::size_t a = 0; a < colours.size(); ++a) colours[a] = screen::ColourValueToRgb(palette[a]);
  return colours;
}

// Each call writes the palette's remarks again, so a conversion calls it once and keeps the
// result.
ShownPalette PaletteFor(const Options& options) {
  const LoadedPalette palette = PaletteInForce(options.palette, options.choice);
  for (const std::string& note : palette.notes) Note(options.palette, note);
  return palette.values;
}

PngImage LoadPng(const std::string& path) {
  const std::vector<std::uint8_t> bytes =
      ReadWholeFile(path, kLargestPngFile, PastLimit::Refuse, "larger than 16 MiB, too large for a PNG");
  // The kind is settled before the decoder sees the bytes.
  RequireInputKind(path, bytes, InputKind::Png);
  return Take(ReadPng(bytes), path);
}

Picture ImagePicture(const std::string& in) {
  // LOAD IMAGE reads no further than the header and the buffer.
  const std::vector<std::uint8_t> bytes =
      ReadWholeFile(in, files::kImageHeaderBytes + files::kBlockBufferBytes, PastLimit::Ignore);
  RequireInputKind(in, bytes, InputKind::ImageFile);
  const ImageFileContents image = DecodeImageFile(bytes, in);
  // The dimensions are tested before the length because the picture is filled in only for a 20 by
  // 20 block. Without the length test that follows, pixels the file does not hold would be taken
  // from the zeroed buffer.
  if (!image.isImageBlock)
    throw Failure{in, "the block is " + std::to_string(image.block.width) + " by " +
                          std::to_string(image.block.height) + ", not 20 by 20"};
  if (!image.wholeBlock)
    throw Failure{in, "the file holds only " + std::to_string(image.header.length) + " data bytes, fewer than the " +
                          std::to_string(screen::BlockSize(kImageSide, kImageSide)) + " of its block"};
  return image.picture;
}

std::string PaletteName(const Options& options) {
  return options.palette.empty() ? "the default palette" : options.palette;
}

ImportOptions ImportOptionsFor(const Options& options) {
  ImportOptions import;
  import.rule = options.rule;
  import.transparent = options.transparent;
  import.scale = options.scale;
  import.exact = options.exact;
  import.dither = options.dither;
  import.fit = options.icon.fit;
  import.crop = options.crop;
  import.choosePalette = options.choosePalette;
  import.freeOutline = options.freeOutline;
  return import;
}

}  // namespace convert
