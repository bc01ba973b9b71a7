// Any bytes as an icon or cursor for from-ico: the directory, every entry's
// picture, and the picture made into the attributes. Refusals are expected;
// nothing may crash, leak or read outside its buffers.
#include <cstdint>
#include <span>

#include "convert/formats/icon_read.h"
#include "convert/formats/png_import.h"
#include "support/test_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  testing_host::InstallTestHost();
  const std::span<const std::uint8_t> bytes(data, size);
  const convert::Decoded<convert::IconDirectory> directory = convert::ReadIconDirectory(bytes);
  if (!directory) return 0;
  convert::ChooseIconEntry(*directory.value, 0);
  for (const convert::IconEntry& entry : directory.value->entries) {
    convert::IconEntryText(entry, directory.value->cursor);
    const convert::Decoded<convert::PngImage> picture = convert::ReadIconEntry(bytes, entry);
    if (!picture) continue;
    convert::ImportOptions options;
    options.transparent = size % 2 == 0 ? std::optional<int>(3) : std::nullopt;
    convert::ImportPng(*picture.value, screen::kDefaultPalette, options, "the default palette");
  }
  return 0;
}
