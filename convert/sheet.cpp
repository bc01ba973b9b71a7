// The sheet command: the pictures of image files on one PNG.
#include "formats/sheet.h"
#include "commands.h"
#include "conversion_steps.h"
#include "convert_host.h"
#include "paths.h"
#include "whole_files.h"

namespace convert {

// Every picture, the palette and the encoding come before the write, so an exception from any of
// them leaves `out` untouched.
void Sheet(const std::vector<std::string>& images, const std::string& out, const Options& options) {
  if (images.empty()) throw UsageFault{"sheet needs at least one image"};
  std::vector<Picture> pictures;
  std::vector<std::string> labels;
  // One picture and one label are added per image, so the same index finds both.
  for (const std::string& image : images) {
    pictures.push_back(ImagePicture(image));
    labels.push_back(BaseName(image));
  }
  const Colours colours = ColoursOf(PaletteFor(options));
  const SheetLayout layout{options.columns, options.scale, options.labels};
  WriteWholeFile(out, Take(EncodeSheet(pictures, labels, colours, layout), out));
}

}  // namespace convert
