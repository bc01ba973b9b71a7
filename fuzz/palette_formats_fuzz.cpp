// Any bytes as a palette of any format the converter reads (GIMP, JASC, hex
// list, the editor's own), fitted to the 16 attributes each way. Refusals
// are Failures and are expected; a palette read must give colour values
// 0..63 only.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "convert/convert_host.h"
#include "convert/palettes.h"
#include "support/test_host.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  testing_host::InstallTestHost();
  const convert::PaletteChoice choices[] = {{}, {4, false}, {0, true}};
  for (const convert::PaletteChoice& choice : choices) {
    try {
      const convert::LoadedPalette palette = convert::DecodePalette(std::span(data, size), choice, "fuzz");
      for (screen::ColourValue value : palette.values)
        if (value >= screen::kColourValueCount) std::abort();
    } catch (const convert::Failure&) {
    }
  }
  return 0;
}
