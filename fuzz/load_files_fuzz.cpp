// Loads any bytes as an image file and as a palette file, as LOAD IMAGE and
// LOAD PALETTE take them, straight from the bytes: the file rules, the block
// unpacking and the palette's number reading. Refusals are Failures and are
// expected; nothing may crash or reach outside the buffer, and a picture
// read must pack and unpack to itself.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "convert/convert_host.h"
#include "convert/editor_files.h"
#include "files/image_file.h"
#include "screen/drawing/block.h"
#include "support/test_host.h"

namespace {

void LoadAsImage(std::span<const std::uint8_t> bytes) {
  convert::ImageFileContents contents;
  try {
    contents = convert::DecodeImageFile(bytes, "fuzz");
  } catch (const convert::Failure&) {
    return;
  }
  if (!contents.isImageBlock) return;
  const std::vector<std::uint8_t> saved = convert::ImageFileBytes(contents.picture);
  if (saved.size() != files::kImageHeaderBytes + files::kImageDataBytes) std::abort();
  const screen::UnpackedBlock again = screen::UnpackBlock(std::span(saved).subspan(files::kImageHeaderBytes));
  for (int y = 0; y < convert::kImageSide; ++y)
    for (int x = 0; x < convert::kImageSide; ++x)
      if (again.pixels[static_cast<std::size_t>(y * convert::kImageSide + x)] != contents.picture[y][x]) std::abort();
}

void LoadAsPalette(std::span<const std::uint8_t> bytes) {
  try {
    convert::ShowPaletteValues("fuzz", convert::DecodePaletteValues(bytes, "fuzz"));
  } catch (const convert::Failure&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  testing_host::InstallTestHost();
  const std::span<const std::uint8_t> bytes(data, size);
  LoadAsImage(bytes);
  LoadAsPalette(bytes);
  return 0;
}
