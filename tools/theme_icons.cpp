// theme_icons: the application icon at each size of the icon theme, from the
// editor's image file: PNGs exactly the theme folder's size, the picture
// centred on transparency, and a scalable SVG whose pixels are squares, drawn
// as the largest PNG is. Each picture fills its slot about as much as the
// others: enlarged by the largest whole factor where that fills three
// quarters of the slot or more, else (below 20, and at 32, where a whole
// factor leaves 62 %) drawn at 15/16 of the slot as the window's sharp mode
// draws it, every pixel alike in size and their edges mixed.
//   theme_icons IMAGE.TVK OUTDIR   writes OUTDIR/tarvik-SIZE.png, OUTDIR/tarvik.svg
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "convert/convert_host.h"
#include "convert/editor_files.h"
#include "convert/formats/png.h"
#include "convert/palettes.h"
#include "convert/whole_files.h"
#include "scaling/scaler.h"
#include "screen/display/display.h"

namespace {

constexpr int kThemeSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};
constexpr int kSvgSide = 256;  // the SVG's units are the pixels of the 256 PNG

// Below this share of the slot a whole enlargement leaves too wide a margin.
constexpr int kLeastFillQuarters = 3;
// The share of the slot a picture at a free size takes.
constexpr int kFreeSixteenths = 15;

struct Placement {
  int side;    // the picture's
  int margin;  // left and above
  int scale;   // whole enlargement, or 0 when the side is not a whole multiple
};

Placement PlacementFor(int slot) {
  const int scale = slot / convert::kImageSide;
  const int whole = convert::kImageSide * scale;
  const int side = scale > 0 && 4 * whole >= kLeastFillQuarters * slot ? whole : slot * kFreeSixteenths / 16;
  return {side, (slot - side) / 2, side == whole ? scale : 0};
}

// The picture's pixels at the placement, as colours of the attributes mixed
// by the share of each that a pixel covers (whole enlargements mix nothing);
// the margin is nullopt.
std::vector<std::optional<screen::Rgb>> IconPixels(const convert::Picture& picture,
                                                   const std::vector<screen::Rgb>& colours, int slot) {
  const Placement at = PlacementFor(slot);
  const scaling::Axis axis = scaling::AxisFor(scaling::ScaleMode::Sharp, at.side, convert::kImageSide);
  std::vector<std::optional<screen::Rgb>> pixels(static_cast<std::size_t>(slot) * slot);
  for (int y = 0; y < at.side; ++y)
    for (int x = 0; x < at.side; ++x) {
      int sum[3] = {0, 0, 0};
      for (int r = axis.firstTap[static_cast<std::size_t>(y)]; r < axis.firstTap[static_cast<std::size_t>(y) + 1]; ++r)
        for (int c = axis.firstTap[static_cast<std::size_t>(x)]; c < axis.firstTap[static_cast<std::size_t>(x) + 1];
             ++c) {
          const scaling::Tap& row = axis.taps[static_cast<std::size_t>(r)];
          const scaling::Tap& column = axis.taps[static_cast<std::size_t>(c)];
          const screen::Rgb& colour = colours[picture[row.source][column.source]];
          const int weight = row.weight * column.weight;
          sum[0] += colour.r * weight;
          sum[1] += colour.g * weight;
          sum[2] += colour.b * weight;
        }
      constexpr int kWhole = scaling::kWhole * scaling::kWhole;
      const auto gun = [](int total) { return static_cast<std::uint8_t>((total + kWhole / 2) / kWhole); };
      pixels[static_cast<std::size_t>(y + at.margin) * slot + static_cast<std::size_t>(x + at.margin)] =
          screen::Rgb{gun(sum[0]), gun(sum[1]), gun(sum[2])};
    }
  return pixels;
}

// An indexed PNG of the pixels: their colours in the order met, then the
// margin's entry, transparent.
std::vector<std::uint8_t> IconPng(const std::vector<std::optional<screen::Rgb>>& pixels, int slot,
                                  const std::string& path) {
  std::vector<screen::Rgb> entries;
  std::map<std::tuple<int, int, int>, std::uint8_t> indexOf;
  std::vector<std::uint8_t> indices;
  for (const std::optional<screen::Rgb>& pixel : pixels) {
    if (!pixel) {
      indices.push_back(0);  // the margin's index, set below
      continue;
    }
    const auto [at, added] =
        indexOf.try_emplace({pixel->r, pixel->g, pixel->b}, static_cast<std::uint8_t>(entries.size()));
    if (added) entries.push_back(*pixel);
    indices.push_back(at->second);
  }
  const auto clear = static_cast<std::uint8_t>(entries.size());
  for (std::size_t i = 0; i < pixels.size(); ++i)
    if (!pixels[i]) indices[i] = clear;
  entries.push_back({0, 0, 0});
  return convert::Take(convert::EncodeIndexedPng(slot, slot, indices, entries, int{clear}), path);
}

std::string HexColour(const screen::Rgb& c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

// One rectangle for each run of a colour along a row.
std::string IconSvg(const convert::Picture& picture, const std::vector<screen::Rgb>& colours) {
  const Placement at = PlacementFor(kSvgSide);  // a whole enlargement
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
    const std::string folder = argv[2];
    for (int side : kThemeSizes) {
      const std::string path = folder + "/tarvik-" + std::to_string(side) + ".png";
      convert::WriteWholeFile(path, IconPng(IconPixels(image.picture, colours, side), side, path));
    }
    const std::string svg = IconSvg(image.picture, colours);
    convert::WriteWholeFile(folder + "/tarvik.svg", std::vector<std::uint8_t>(svg.begin(), svg.end()));
  } catch (const convert::Failure& failure) {
    std::fprintf(stderr, "theme_icons: %s: %s\n", failure.file.c_str(), failure.message.c_str());
    return 1;
  }
  return 0;
}
