// Any picture of any small size and any options through the import that
// maps colours: the first bytes choose the size, the palette and the
// options, the rest are the pixels. Refusals are expected; every picture
// made must hold attributes 0 to 15 only, and the chosen palette colour
// values 0 to 63.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "convert/formats/png_import.h"
#include "support/test_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  testing_host::InstallTestHost();
  constexpr std::size_t kHead = 4 + 16;
  if (size < kHead) return 0;
  convert::PngImage picture;
  picture.width = 1 + data[0] % 90;
  picture.height = 1 + data[1] % 90;
  const std::uint8_t flags = data[2];
  convert::ImportOptions options;
  options.dither = static_cast<convert::Dither>(flags % 3);
  options.fit = flags & 4;
  options.exact = flags & 8;
  options.choosePalette = flags & 16;
  options.freeOutline = flags & 32;
  if (flags & 64) options.transparent = data[3] % 16;
  if (flags & 128) options.crop = std::pair{data[3] % 8, data[3] / 8 % 8};
  convert::ShownPalette palette{};
  for (std::size_t a = 0; a < palette.size(); ++a) palette[a] = static_cast<screen::ColourValue>(data[4 + a] % 64);
  const std::span<const std::uint8_t> bytes(data + kHead, size - kHead);
  const std::size_t count = static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height);
  for (std::size_t i = 0; i < count; ++i) {
    const std::size_t at = bytes.empty() ? 0 : (4 * i) % bytes.size();
    const auto byte = [&](std::size_t k) { return bytes.empty() ? std::uint8_t{0} : bytes[(at + k) % bytes.size()]; };
    picture.pixels.push_back({byte(0), byte(1), byte(2), byte(3)});
  }
  const convert::Decoded<convert::ImportedPicture> imported =
      convert::ImportPicture(picture, palette, options, "the fuzzed palette");
  if (!imported) return 0;
  for (const auto& row : imported.value->picture)
    for (screen::Attribute a : row)
      if (a >= screen::kAttributeCount) std::abort();
  for (screen::ColourValue value : imported.value->palette)
    if (value >= screen::kColourValueCount) std::abort();
  return 0;
}
