// Any bytes as a PNG for from-png: read, scaled down and made into the
// attributes under each rule. Refusals are expected; nothing may crash, leak
// or read outside its buffers.
#include <cstdint>
#include <span>

#include "convert/formats/png_import.h"
#include "support/test_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  testing_host::InstallTestHost();
  const convert::Decoded<convert::PngImage> png = convert::ReadPng(std::span(data, size));
  if (!png) return 0;
  for (convert::IndexRule rule :
       {convert::IndexRule::Decide, convert::IndexRule::KeepIndices, convert::IndexRule::MatchColours}) {
    convert::ImportOptions options;
    options.rule = rule;
    options.transparent = size % 2 == 0 ? std::optional<int>(3) : std::nullopt;
    convert::ImportPng(*png.value, screen::kDefaultPalette, options, "the default palette");
  }
  return 0;
}
