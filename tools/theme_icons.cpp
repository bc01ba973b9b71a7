// theme_icons: the application icon at each size of the icon theme, from the
// editor's image file: PNGs exactly the theme folder's size, the picture
// enlarged by the largest whole factor that fits and centred on transparency,
// and a scalable SVG whose pixels are squares, drawn as the largest PNG is.
//   theme_icons IMAGE.TVK OUTDIR   writes OUTDIR/tarvik-SIZE.png, OUTDIR/tarvik.svg
#include <cstdio>
#include <string>
#include <vector>

#include "convert/convert_host.h"
#include "convert/editor_files.h"
#include "convert/palettes.h"
#include "convert/formats/png.h"
#include "convert/whole_files.h"
#include "screen/display/display.h"

namespace {

constexpr int kThemeSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr int kSvgSide = 256;  // the SVG's units are the pixels of the 256 PNG
constexpr std::uint8_t kClear = screen::kAttributeCount;  // the padding's palette entry

struct Placement {
  int scale, margin;
};

// A picture smaller than the folder is padded, never blurred. Below 20 no
// whole factor fits: at 16 the picture keeps its own size and its middle is
// shown, which drops only the two cells of tile around the face and strip.
Placement PlacementFor(int side) {
  const int scale = side >= convert::kImageSide ? side / convert::kImageSide : 1;
  return {scale, (side - convert::kImageSide * scale) / 2};
}

std::vector<std::uint8_t> IconIndices(const convert::Picture& picture, int side) {
  const Placement at = PlacementFor(side);
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(side) * side, kClear);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      const int px = (x - at.margin), py = (y - at.margin);
      if (px < 0 || py < 0 || px >= convert::kImageSide * at.scale || py >= convert::kImageSide * at.scale) continue;
      indices[static_cast<std::size_t>(y) * side + x] = picture[py / at.scale][px / at.scale];
    }
  return indices;
}

std::string HexColour(const screen::Rgb& c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

// One rectangle for each run of a colour along a row.
std::string IconSvg(const convert::Picture& picture, const std::vector<screen::Rgb>& colours) {
  const Placement at = PlacementFor(kSvgSide);
  const std::string side = std::to_string(kSvgSide);
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                    side + "\" height=\"" + side + "\" viewBox=\"0 0 " + side + " " + side +
                    "\" shape-rendering=\"crispEdges\">\n";
  for (int y = 0; y < convert::kImageSide; ++y)
    for (int x = 0; x < convert::kImageSide;) {
      int end = x + 1;
      while (end < convert::kImageSide && picture[y][end] == picture[y][x]) ++end;
      svg += "<rect x=\"" + std::to_string(at.margin + x * at.scale) + "\" y=\"" +
             std::to_string(at.margin + y * at.scale) + "\" width=\"" + std::to_string((end - x) * at.scale) +
             "\" height=\"" + std::to_string(at.scale) + "\" fill=\"" + HexColour(colours[picture[y][x]]) + "\"/>\n";
      x = end;
    }
  return svg + "</svg>\n";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fputs("usage: theme_icons IMAGE.TVK OUTDIR\n", stderr);
    return 2;
  }
  convert::InstallConverterHost();
  try {
    const convert::ImageFileContents image = convert::LoadImageFile(argv[1]);
    if (!image.isImageBlock) throw convert::Failure{argv[1], "holds no 20 by 20 picture"};
    const convert::LoadedPalette palette = convert::PaletteInForce("", {});
    std::vector<screen::Rgb> colours;
    for (screen::ColourValue value : palette.values) colours.push_back(screen::ColourValueToRgb(value));
    colours.push_back({0, 0, 0});  // kClear, made transparent
    const std::string folder = argv[2];
    for (int side : kThemeSizes) {
      const std::string path = folder + "/tarvik-" + std::to_string(side) + ".png";
      convert::WriteWholeFile(
          path, convert::Take(convert::EncodeIndexedPng(side, side, IconIndices(image.picture, side), colours, int{kClear}),
                              path));
    }
    const std::string svg = IconSvg(image.picture, colours);
    convert::WriteWholeFile(folder + "/tarvik.svg", std::vector<std::uint8_t>(svg.begin(), svg.end()));
  } catch (const convert::Failure& failure) {
    std::fprintf(stderr, "theme_icons: %s: %s\n", failure.file.c_str(), failure.message.c_str());
    return 1;
  }
  return 0;
}
