#include "commands.h"

#include <cstdio>
#include <vector>

#include "colour_match.h"
#include "convert_host.h"
#include "editor_files.h"
#include "exchange_palettes.h"
#include "png_files.h"
#include "whole_files.h"

namespace convert {
namespace {

constexpr std::size_t kLargestExchangeFile = 1 << 20;

using Colours = std::array<screen::Rgb, screen::kAttributeCount>;

Colours ColoursOf(const ShownPalette& palette) {
  Colours colours{};
  for (std::size_t a = 0; a < colours.size(); ++a) colours[a] = screen::ColourValueToRgb(palette[a]);
  return colours;
}

std::string PixelText(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }

// A remark on a conversion that was made; not an error.
void Note(const std::string& file, const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", file.c_str(), text.c_str());
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

Picture AttributesOfIndices(const PngPicture& png, const std::string& in) {
  Picture picture{};
  for (int y = 0; y < kImageSide; ++y)
    for (int x = 0; x < kImageSide; ++x) {
      const int index = png.indices[y][x];
      if (index >= screen::kAttributeCount)
        throw Failure{in, "pixel " + PixelText(x, y) + " has the index " + std::to_string(index) +
                              "; an image has the attributes 0 to 15 only"};
      picture[y][x] = static_cast<screen::Attribute>(index);
    }
  return picture;
}

// Each colour goes to the nearest colour value, and that to the lowest
// attribute that shows it.
Picture AttributesOfColours(const PngPicture& png, const ShownPalette& palette, const std::string& in,
                            const std::string& paletteName) {
  struct Use {
    screen::ColourValue value;
    screen::Rgb colour;  // the first pixel's colour that matched it
    int x, y;
  };
  std::array<std::array<screen::ColourValue, kImageSide>, kImageSide> values{};
  std::vector<Use> uses;
  for (int y = 0; y < kImageSide; ++y)
    for (int x = 0; x < kImageSide; ++x) {
      const screen::ColourValue value = NearestColourValue(png.colours[y][x]).value;
      values[y][x] = value;
      bool seen = false;
      for (const Use& use : uses) seen = seen || use.value == value;
      if (!seen) uses.push_back({value, png.colours[y][x], x, y});
    }
  if (uses.size() > screen::kAttributeCount)
    throw Failure{in, "needs " + std::to_string(uses.size()) +
                          " attributes (that many colour values after matching each colour to the nearest), more "
                          "than the 16 there are"};

  std::array<int, screen::kColourValueCount> attributeOf{};
  attributeOf.fill(-1);
  for (int a = screen::kAttributeCount - 1; a >= 0; --a) attributeOf[palette[static_cast<std::size_t>(a)]] = a;
  for (const Use& use : uses)
    if (attributeOf[use.value] < 0)
      throw Failure{in, "the colour " + HexColour(use.colour) + " at " + PixelText(use.x, use.y) + " becomes " +
                            ColourValueText(use.value) + ", which no attribute of " + paletteName + " shows"};

  Picture picture{};
  for (int y = 0; y < kImageSide; ++y)
    for (int x = 0; x < kImageSide; ++x)
      picture[y][x] = static_cast<screen::Attribute>(attributeOf[values[y][x]]);
  return picture;
}

}  // namespace

void ToPng(const ToPngRequest& request) {
  const ImageFileContents image = LoadImageFile(request.image);
  if (!image.isImageBlock)
    throw Failure{request.image, "the block is " + std::to_string(image.block.width) + " by " +
                                     std::to_string(image.block.height) + ", not 20 by 20"};
  if (!image.wholeBlock)
    throw Failure{request.image, "the file holds only " + std::to_string(image.header.length) +
                                     " data bytes, fewer than the " +
                                     std::to_string(screen::BlockSize(kImageSide, kImageSide)) + " of its block"};
  const ShownPalette palette = LoadShownPalette(request.palette);
  WriteWholeFile(request.out, EncodeIndexedPng(image.picture, ColoursOf(palette), request.scale, request.out));
}

void FromPng(const std::string& in, const std::string& palette, const std::string& out) {
  const PngPicture png = ReadPng(in);
  const ShownPalette shown = LoadShownPalette(palette);
  const Picture picture = png.indexed ? AttributesOfIndices(png, in)
                                      : AttributesOfColours(png, shown, in, palette.empty() ? "the default palette" : palette);
  SaveImageFile(out, picture);
}

void ExportPalette(const std::string& palette, const std::string& out) {
  ExchangeFormat format{};
  if (!FormatOfName(out, format))
    throw UsageFault{out + ": the palette format is chosen by the extension: .gpl, .pal or .hex"};
  const std::string text = ExchangePaletteText(format, ColoursOf(LoadShownPalette(palette)), BaseName(palette));
  WriteWholeFile(out, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void ImportPalette(const std::string& in, const std::string& out) {
  const std::vector<std::uint8_t> bytes = ReadWholeFile(in, kLargestExchangeFile, "larger than 1 MiB, too large for a palette");
  const ExchangePalette parsed =
      ParseExchangePalette(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), in);
  const std::string kind(FormatName(parsed.format));
  const std::size_t count = parsed.colours.size();
  if (count == 0) throw Failure{in, "a " + kind + " without colours"};
  if (count > screen::kAttributeCount)
    throw Failure{in, "a " + kind + " of " + std::to_string(count) + " colours, more than the 16 attributes"};

  ShownPalette values{};  // attributes past the last colour stay black, colour value 0
  std::size_t worst = 0;
  double worstError = 0;
  for (std::size_t i = 0; i < count; ++i) {
    const ColourMatch match = NearestColourValue(parsed.colours[i]);
    values[i] = match.value;
    if (match.error > worstError) {
      worst = i;
      worstError = match.error;
    }
  }
  SavePaletteFile(out, values);

  if (count < screen::kAttributeCount)
    Note(in, "a " + kind + " of " + std::to_string(count) + (count == 1 ? " colour" : " colours") + "; " +
                 (count == 15 ? "attribute 15 is" : "attributes " + std::to_string(count) + " to 15 are") +
                 " padded with black");
  if (worstError > 0) {
    char error[32];
    std::snprintf(error, sizeof error, "%.1f", worstError);
    Note(in, "colours matched to the nearest colour values; the largest colour error is " + std::string(error) +
                 " (colour " + std::to_string(worst) + ", " + HexColour(parsed.colours[worst]) + ", became " +
                 ColourValueText(values[worst]) + ")");
  }
}

}  // namespace convert
