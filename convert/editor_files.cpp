/*
 * Decodes the editor's image and palette files and makes their bytes again. Decoding goes through
 * RunSystem, so an error in the system's code comes out as a Failure naming the file, with a gloss
 * for the likely causes. A palette is read in two steps: DecodePaletteValues gives the raw
 * numbers, and ShowPaletteValues applies them to the shared display and returns the colours it
 * then holds.
 */
#include "editor_files.h"

#include "convert_host.h"
#include "files/text_file.h"
#include "numbers/number_text.h"
#include "numbers/single_to_integer.h"
#include "runtime/errors.h"
#include "whole_files.h"

namespace convert {
namespace {

using runtime::ErrorCode;

bool Is(int errorNumber, ErrorCode code) { return errorNumber == static_cast<int>(code); }

// An error not listed gets an empty gloss, and RunSystem then gives the bare message.
std::string PaletteGloss(int errorNumber) {
  if (Is(errorNumber, ErrorCode::InputPastEndOfFile)) return "fewer than 16 values";
  if (Is(errorNumber, ErrorCode::Overflow)) return "a value beyond the range of single-precision numbers";
  if (Is(errorNumber, ErrorCode::TypeMismatch)) return "a value with a % or & suffix that is no integer of that size";
  return {};
}

// What to add to "Bad file mode" for a file the load refuses.
std::string ImageGloss(int) { return "shorter than its header says, or a length field above 1604"; }

}  // namespace

// A block of another size, or one cut short, is no failure here: it is reported by the two flags,
// which the caller must test before using the picture.
ImageFileContents DecodeImageFile(std::span<const std::uint8_t> bytes, const std::string& path) {
  ImageFileContents contents;
  std::array<std::uint8_t, files::kBlockBufferBytes> buffer{};
  RunSystem(
      path, [&] { contents.header = files::LoadImageBytes(bytes, buffer); }, ImageGloss);
  const std::size_t length = contents.header.length;
  contents.block = screen::ReadBlockHeader(buffer);
  contents.isImageBlock = contents.block.width == kImageSide && contents.block.height == kImageSide;
  // Set before the early return, so it holds for blocks of any size.
  contents.wholeBlock = length >= screen::BlockSize(contents.block.width, contents.block.height);
  if (!contents.isImageBlock) return contents;

  // A 20 by 20 block always fits the buffer, so the unpacking never refuses.
  const screen::UnpackedBlock block = screen::UnpackBlock(buffer);
  // Pixels lie row after row: column 3 of row 2 is entry 2 * 20 + 3 = 43.
  for (int y = 0; y < kImageSide; ++y)
    for (int x = 0; x < kImageSide; ++x)
      contents.picture[y][x] = block.pixels[static_cast<std::size_t>(y * kImageSide + x)];
  return contents;
}

ImageFileContents LoadImageFile(const std::string& path) {
  // LOAD IMAGE reads no further than the header and the buffer.
  return DecodeImageFile(ReadWholeFile(path, files::kImageHeaderBytes + files::kBlockBufferBytes, PastLimit::Ignore),
                         path);
}

std::vector<std::uint8_t> ImageFileBytes(const Picture& picture) {
  std::array<screen::Attribute, kImageSide * kImageSide> pixels{};
  for (int y = 0; y < kImageSide; ++y)
    for (int x = 0; x < kImageSide; ++x) pixels[static_cast<std::size_t>(y * kImageSide + x)] = picture[y][x];
  // The rest of the 400 bytes SAVE IMAGE writes is the buffer's zeros at start.
  std::array<std::uint8_t, files::kBlockBufferBytes> buffer{};
  screen::PackBlock(kImageSide, kImageSide, pixels, buffer);

  return files::ImageFileBytes(std::span(buffer).first(files::kImageDataBytes), files::kBlockBufferOffset);
}

PaletteValues DecodePaletteValues(std::span<const std::uint8_t> bytes, const std::string& path) {
  PaletteValues values{};
  // The reader keeps its place between items, so it must outlive the loop below. Text after the
  // sixteenth number is not read.
  files::TextInMemory text{bytes};
  RunSystem(
      path,
      [&] {
        for (float& value : values) value = files::ReadNumberItem(text);
      },
      PaletteGloss);
  return values;
}

// Changes the display's mode and palette for the whole process. The reset comes first so that
// entries kept by -1 show the mode's default and not a colour from an earlier call.
ShownPalette ShowPaletteValues(const std::string& path, const PaletteValues& values) {
  screen::SetGraphicsMode(screen::kGraphicsMode);
  screen::ResetPalette();
  for (int i = 0; i < screen::kAttributeCount; ++i) {
    const float value = values[static_cast<std::size_t>(i)];
    // The rounding to an integer happens inside the action, so a number too large for it gets the
    // same gloss as a value the palette refuses.
    RunSystem(
        path, [&] { screen::SetPaletteEntry(static_cast<std::int16_t>(i), numbers::ToInteger32(value)); },
        [&](int) {
          return "attribute " + std::to_string(i) + ": " + numbers::DataText(value) + " is no colour value 0..63";
        });
  }
  return screen::Display().palette;
}

// One number line for each attribute, in attribute order, which is the order DecodePaletteValues
// reads them in.
std::vector<std::uint8_t> PaletteFileBytes(const ShownPalette& palette) {
  std::string text;
  for (screen::ColourValue value : palette) text += files::NumberLine(static_cast<float>(value));
  return {text.begin(), text.end()};
}

}  // namespace convert
