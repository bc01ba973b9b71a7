/*
 * Carries out the converter's commands on images and palettes. Each command builds its whole
 * output in memory and hands it to WriteWholeFile once, so an input that throws stops it before
 * anything is written. Pictures stay as attribute numbers throughout, and ColoursOf supplies the
 * colours those numbers select when a PNG or icon is encoded. RequireOutputExtension checks an
 * output name against the extensions OutputKindOf gives for the command.
 */
#include "commands.h"

#include <cstdio>

#include "colour_match.h"
#include "convert_host.h"
#include "editor_files.h"
#include "exchange_palettes.h"
#include "png_files.h"
#include "screen/text/character_set.h"
#include "messages.h"
#include "whole_files.h"

namespace convert {
namespace {

using Colours = std::array<screen::Rgb, screen::kAttributeCount>;

// Extensions of the formats the converter knows of, its own and others'.
const std::vector<std::string> kFormatExtensions = {".png", ".ico", ".cur", ".gpl", ".pal", ".hex", ".tvk", ".gif",
                                                    ".jpg", ".jpeg", ".bmp", ".tif", ".tiff", ".webp", ".xpm",
                                                    ".ppm", ".pgm", ".svg"};

// The sheet: a gap in the border colour around and between the pictures, a
// label row of the character set's 8 by 14 cells under each with --labels.
constexpr int kSheetGap = 4;
constexpr int kSheetDefaultScale = 2;
constexpr int kSheetLargestColumns = 8;
constexpr int kGlyphWidth = 8;
constexpr int kGlyphHeight = 14;
constexpr int kLabelCharacters = 12;  // an 8.3 name and room to spare
constexpr int kLabelGap = 2;
constexpr std::uint8_t kBorderIndex = screen::kAttributeCount;  // the entry after the 16 attributes
constexpr screen::Attribute kLabelAttribute = 7;                // the editor's foreground
constexpr screen::ColourValue kBorderColourValue = 0;           // the mode's border

// Keeps each colour at its attribute's position, so a picture's numbers serve unchanged as palette
// indices.
Colours ColoursOf(const ShownPalette& palette) {
  Colours colours{};
  for (std::size_t a = 0; a < colours.size(); ++a) colours[a] = screen::ColourValueToRgb(palette[a]);
  return colours;
}

std::string BaseName(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Changes only the ASCII letters, whatever the locale; other bytes pass through as they are.
std::string LowerCase(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Looks only in the base name, so a dot in a folder's name does not count. The result keeps its
// dot and is in lower case: "old.d/FACE.TVK" gives ".tvk", while "old.d/FACE" and a name such as
// ".png", whose only dot comes first, give an empty string.
std::string ExtensionOf(const std::string& path) {
  const std::string base = BaseName(path);
  const std::size_t dot = base.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string() : LowerCase(base.substr(dot));
}

// Passes the palette's notes on at every call, so a command calls it once and keeps the result.
ShownPalette PaletteFor(const Options& options) {
  const LoadedPalette palette = PaletteInForce(options.palette, options.choice);
  for (const std::string& note : palette.notes) Note(options.palette, note);
  return palette.values;
}

std::string PaletteName(const Options& options) {
  return options.palette.empty() ? "the default palette" : options.palette;
}

// The size is checked first because the message about missing data quotes the size of a 20 by 20
// block.
Picture ImagePicture(const std::string& in) {
  const ImageFileContents image = LoadImageFile(in);
  if (!image.isImageBlock)
    throw Failure{in, "the block is " + std::to_string(image.block.width) + " by " +
                          std::to_string(image.block.height) + ", not 20 by 20"};
  if (!image.wholeBlock)
    throw Failure{in, "the file holds only " + std::to_string(image.header.length) + " data bytes, fewer than the " +
                          std::to_string(screen::BlockSize(kImageSide, kImageSide)) + " of its block"};
  return image.picture;
}

// An unset option passes. The commands that use it call this before reading a file, so a bad
// number is reported ahead of any fault in the input.
void RequireTransparentAttribute(const Options& options) {
  if (options.transparent && (*options.transparent < 0 || *options.transparent >= screen::kAttributeCount))
    throw UsageFault{"--transparent takes an attribute 0 to 15"};
}

}  // namespace

OutputKind OutputKindOf(const std::string& command) {
  if (command == "to-png" || command == "sheet") return {{".png"}, ".png"};
  if (command == "to-ico") return {{".ico"}, ".ico"};
  if (command == "to-cur") return {{".cur"}, ".cur"};
  if (command == "export-palette") return {{".gpl", ".pal", ".hex"}, ""};  // the batch's is --format's
  if (command == "from-png") return {{".tvk"}, ".TVK"};
  if (command == "import-palette") return {{".pal"}, ".PAL"};
  return {};
}

// A standard stream has no name to check. Otherwise to-png takes "face.PNG" but refuses "face",
// while from-png takes "FACE" and "face.old" and refuses "face.png", since that extension belongs
// to another known format.
void RequireOutputExtension(const std::string& command, const std::string& out) {
  if (IsStandardStream(out)) return;
  const std::string extension = ExtensionOf(out);
  const OutputKind kind = OutputKindOf(command);
  bool own = false, other = false;
  for (const std::string& e : kind.extensions) own = own || e == extension;
  for (const std::string& e : kFormatExtensions) other = other || e == extension;
  // The editor's files take any name; a palette export needs its format's.
  const bool anyName = command == "from-png" || command == "import-palette";
  // The known formats include the command's own, so its own extension has to be accepted before
  // the others are refused.
  if (own || (anyName && !other)) return;
  std::string wanted;
  for (const std::string& e : kind.extensions) wanted += (wanted.empty() ? "" : " or ") + e;
  throw UsageFault{command + " writes " + wanted + " files, and " + Quoted(BaseName(out)) +
                   (extension.empty() ? " has no extension" : " names another format")};
}

void ToPng(const std::string& in, const std::string& out, const Options& options) {
  RequireTransparentAttribute(options);
  const Picture picture = ImagePicture(in);
  const Colours colours = ColoursOf(PaletteFor(options));
  const int scale = options.scale > 0 ? options.scale : 1;
  const int side = kImageSide * scale;
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(side) * side);
  // Integer division repeats each picture pixel scale times both ways: at scale 3 the side is 60,
  // columns 0 to 2 take picture column 0 and columns 57 to 59 take column 19.
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) indices[static_cast<std::size_t>(y) * side + x] = picture[y / scale][x / scale];
  WriteWholeFile(out, EncodeIndexedPng(side, side, indices, {colours.begin(), colours.end()}, options.transparent, out));
}

void FromPng(const std::string& in, const std::string& out, const Options& options) {
  RequireTransparentAttribute(options);
  const PngImage png = LoadPng(in);
  const ShownPalette palette = PaletteFor(options);
  // The scale goes on as given, without the default of 1 that ToPng puts in for zero.
  ImportOptions import{options.rule, options.transparent, options.scale};
  WriteWholeFile(out, ImageFileBytes(ImportPng(png, palette, import, in, PaletteName(options))));
}

void ToIcon(const std::string& in, const std::string& out, const Options& options) {
  RequireTransparentAttribute(options);
  const Picture picture = ImagePicture(in);
  // A copy, because the options are const and the transparent attribute has to be set in the
  // request.
  IconRequest request = options.icon;
  request.transparent = options.transparent;
  WriteWholeFile(out, EncodeIcon(picture, ColoursOf(PaletteFor(options)), request, out));
}

void ExportPalette(const std::string& in, const std::string& out, const Options& options) {
  ExchangeFormat format{};
  // A given --format wins over the output's extension. It is made into a file name, "palette.gpl"
  // for gpl, so that one lookup by extension serves both cases.
  if (!FormatOfName(options.format.empty() ? out : "palette." + options.format, format))
    throw UsageFault{Printable(out) + ": the palette format is chosen by the extension or --format: gpl, pal or hex"};
  const LoadedPalette palette = LoadPalette(in, options.choice);
  for (const std::string& note : palette.notes) Note(in, note);
  const std::string text = ExchangePaletteText(format, ColoursOf(palette.values), BaseName(in));
  WriteWholeFile(out, std::vector<std::uint8_t>(text.begin(), text.end()));
}

void ImportPalette(const std::string& in, const std::string& out, const Options& options) {
  const LoadedPalette palette = LoadPalette(in, options.choice);
  WriteWholeFile(out, PaletteFileBytes(palette.values));
  // The notes follow the write, so a write that throws leaves them unsaid.
  for (const std::string& note : palette.notes) Note(in, note);
}

void Sheet(const std::vector<std::string>& images, const std::string& out, const Options& options) {
  if (images.empty()) throw UsageFault{"sheet needs at least one image"};
  std::vector<Picture> pictures;
  for (const std::string& image : images) pictures.push_back(ImagePicture(image));
  const Colours colours = ColoursOf(PaletteFor(options));
  const int count = static_cast<int>(pictures.size());
  // At least one image is certain here, so the default is 1 to 8 columns and the division below
  // cannot be by zero. A number asked for is not cut to the image count; the spare cells stay in
  // the border colour.
  const int columns = options.columns > 0 ? options.columns : std::min(count, kSheetLargestColumns);
  // Rounds up: 10 images in 8 columns give (10 + 7) / 8 = 2 rows.
  const int rows = (count + columns - 1) / columns;
  const int scale = options.scale > 0 ? options.scale : kSheetDefaultScale;
  const int side = kImageSide * scale;
  // At scale 2 a picture is 40 wide but a label needs 12 * 8 = 96, so a labelled cell is 96 wide
  // and 40 + 2 + 14 = 56 high. Three such cells in a row make a sheet 4 + 3 * 100 = 304 wide and 4
  // + 60 = 64 high.
  const int cellWidth = options.labels ? std::max(side, kLabelCharacters * kGlyphWidth) : side;
  const int cellHeight = side + (options.labels ? kLabelGap + kGlyphHeight : 0);
  const int width = kSheetGap + columns * (cellWidth + kSheetGap);
  const int height = kSheetGap + rows * (cellHeight + kSheetGap);
  // Starts filled with the border, so gaps, unused cells and the space around glyphs need no
  // drawing.
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(width) * height, kBorderIndex);
  const auto at = [&](int x, int y) -> std::uint8_t& { return indices[static_cast<std::size_t>(y) * width + x]; };

  for (int i = 0; i < count; ++i) {
    const int left = kSheetGap + (i % columns) * (cellWidth + kSheetGap);
    const int top = kSheetGap + (i / columns) * (cellHeight + kSheetGap);
    // Centres the picture when the label makes the cell wider: (96 - 40) / 2 = 28 pixels in. The
    // label itself starts at the cell's left edge.
    const int imageLeft = left + (cellWidth - side) / 2;
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) at(imageLeft + x, top + y) = pictures[static_cast<std::size_t>(i)][y / scale][x / scale];
    if (!options.labels) continue;
    // Cut to the characters that fit the cell, 12 at a width of 96, so a long name cannot run into
    // the next cell or past the sheet's edge.
    const std::string label = BaseName(images[static_cast<std::size_t>(i)]).substr(0, static_cast<std::size_t>(cellWidth / kGlyphWidth));
    const int labelTop = top + side + kLabelGap;
    for (std::size_t c = 0; c < label.size(); ++c) {
      // Without the cast a byte above 127 would be a negative index where char is signed. Each
      // byte draws one glyph, so a UTF-8 letter of two bytes takes two cells.
      const screen::Glyph& glyph = screen::kCharacterSet[static_cast<unsigned char>(label[c])];
      // A glyph row is one byte with its highest bit leftmost, hence 0x80 shifted right by the
      // column.
      for (int gy = 0; gy < kGlyphHeight; ++gy)
        for (int gx = 0; gx < kGlyphWidth; ++gx)
          if (glyph[static_cast<std::size_t>(gy)] & (0x80 >> gx))
            at(left + static_cast<int>(c) * kGlyphWidth + gx, labelTop + gy) = kLabelAttribute;
    }
  }
  std::vector<screen::Rgb> entries(colours.begin(), colours.end());
  // Has to come straight after the 16 attributes, so that it lands at kBorderIndex.
  entries.push_back(screen::ColourValueToRgb(kBorderColourValue));
  // A sheet is written with no transparent entry, even when the option is set.
  WriteWholeFile(out, EncodeIndexedPng(width, height, indices, entries, std::nullopt, out));
}

}  // namespace convert
