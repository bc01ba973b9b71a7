#include "commands.h"

#include <cstdio>

#include "conversion_steps.h"
#include "convert_host.h"
#include "editor_files.h"
#include "formats/exchange_palettes.h"
#include "formats/messages.h"
#include "formats/png.h"
#include "whole_files.h"

namespace convert {
namespace {

// Extensions of the formats the converter knows of, its own and others'.
const std::vector<std::string> kFormatExtensions = {".png", ".ico", ".cur", ".gpl", ".pal", ".hex", ".tvk", ".gif",
                                                    ".jpg", ".jpeg", ".bmp", ".tif", ".tiff", ".webp", ".xpm",
                                                    ".ppm", ".pgm", ".svg"};

std::string LowerCase(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

std::string ExtensionOf(const std::string& path) {
  const std::string base = BaseName(path);
  const std::size_t dot = base.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string() : LowerCase(base.substr(dot));
}

std::string PaletteName(const Options& options) {
  return options.palette.empty() ? "the default palette" : options.palette;
}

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

void RequireOutputExtension(const std::string& command, const std::string& out) {
  if (IsStandardStream(out)) return;
  const std::string extension = ExtensionOf(out);
  const OutputKind kind = OutputKindOf(command);
  bool own = false, other = false;
  for (const std::string& e : kind.extensions) own = own || e == extension;
  for (const std::string& e : kFormatExtensions) other = other || e == extension;
  // The editor's files take any name; a palette export needs its format's.
  const bool anyName = command == "from-png" || command == "import-palette";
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
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) indices[static_cast<std::size_t>(y) * side + x] = picture[y / scale][x / scale];
  WriteWholeFile(out, Take(EncodeIndexedPng(side, side, indices, {colours.begin(), colours.end()}, options.transparent),
                           out));
}

// Where --palette-from-picture writes the palette: --palette-out, or beside
// the image under its name with the extension .PAL.
std::string ChosenPaletteName(const std::string& out, const Options& options) {
  if (!options.paletteOut.empty()) return options.paletteOut;
  if (IsStandardStream(out))
    throw UsageFault{"--palette-from-picture with the image on the standard output needs --palette-out FILE"};
  const std::size_t slash = out.rfind('/');
  const std::size_t dot = out.rfind('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (hasExtension ? out.substr(0, dot) : out) + ".PAL";
}

void FromPng(const std::string& in, const std::string& out, const Options& options) {
  RequireTransparentAttribute(options);
  std::string paletteOut;
  if (options.choosePalette) {
    paletteOut = ChosenPaletteName(out, options);
    for (const std::string& other : {in, out, options.palette})
      if (!other.empty() && SameFile(paletteOut, other))
        throw Failure{paletteOut, "is the same file as " + Printable(other) + "; the chosen palette would replace it"};
  }
  const PngImage png = LoadPng(in);
  const ShownPalette palette = PaletteFor(options);
  ImportOptions import;
  import.rule = options.rule;
  import.transparent = options.transparent;
  import.scale = options.scale;
  import.exact = options.exact;
  import.dither = options.dither;
  import.fit = options.icon.fit;
  import.crop = options.crop;
  import.choosePalette = options.choosePalette;
  import.freeOutline = options.freeOutline;
  const ImportedPicture imported = Take(ImportPicture(png, palette, import, PaletteName(options)), in);
  if (options.choosePalette) WriteWholeFile(paletteOut, PaletteFileBytes(imported.palette));
  WriteWholeFile(out, ImageFileBytes(imported.picture));
  for (const std::string& remark : imported.remarks) Note(in, remark);
  if (options.choosePalette) Note(in, "the palette is written to " + Printable(paletteOut));
}

void ToIcon(const std::string& in, const std::string& out, const Options& options) {
  RequireTransparentAttribute(options);
  const Picture picture = ImagePicture(in);
  IconRequest request = options.icon;
  request.transparent = options.transparent;
  WriteWholeFile(out, Take(EncodeIcon(picture, ColoursOf(PaletteFor(options)), request), out));
}

void ExportPalette(const std::string& in, const std::string& out, const Options& options) {
  ExchangeFormat format{};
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
  for (const std::string& note : palette.notes) Note(in, note);
}

}  // namespace convert
