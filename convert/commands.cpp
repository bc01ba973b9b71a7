/*
 * Turns the editor's image and palette files into PNG, icon, cursor and exchange palette files,
 * and makes the editor's files from PNG pictures and other palettes. A conversion checks its
 * options, decodes its input and builds its result in memory; WriteWholeFile comes after that, so
 * a UsageFault or Failure raised on the way finds the output unwritten. FromPng settles the
 * palette's file name before it loads the picture, then leaves the import and both writes to
 * ImportPicture. ToCursor is ToIcon with one request flag set.
 */
#include "commands.h"

#include <algorithm>
#include <cstdio>

#include "conversion_steps.h"
#include "convert_host.h"
#include "editor_files.h"
#include "formats/colour_match.h"
#include "formats/exchange_palettes.h"
#include "formats/fit.h"
#include "formats/messages.h"
#include "formats/png.h"
#include "paths.h"
#include "whole_files.h"

namespace convert {
namespace {

// A grey, or near one: its guns no more than one step of the display apart.
bool LooksGrey(screen::ColourValue value) {
  constexpr int kStep = 85;
  const screen::Rgb c = screen::ColourValueToRgb(value);
  // The comparison is strict: guns of 170, 170 and 85 spread exactly 85 and do not count as grey.
  return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}) < kStep;
}

// An option left unset passes. The callers below run this first, since the number is later cast to
// an attribute or handed to an encoder.
void RequireTransparentAttribute(const Options& options) {
  if (options.transparent && (*options.transparent < 0 || *options.transparent >= screen::kAttributeCount))
    throw UsageFault{"--transparent takes an attribute 0 to 15"};
}

}  // namespace

void ToPng(const std::string& in, const std::string& out, const Options& options) {
  RequireTransparentAttribute(options);
  const Picture picture = ImagePicture(in);
  const Colours colours = ColoursOf(PaletteFor(options));
  // Zero or less means one output pixel for each picture pixel; a scale of 3 gives a side of 60.
  const int scale = options.scale > 0 ? options.scale : 1;
  int side = kImageSide * scale;
  // Sized for the scaled picture; the fitted branch replaces both the side and the contents.
  std::vector<std::uint8_t> indices(static_cast<std::size_t>(side) * side);
  if (options.iconSide > 0) {
    // Only a side below 20 has to lose pixels, so only there is --fit demanded: 16 without it is
    // refused, 32 goes ahead.
    if (options.iconSide < kImageSide && !options.icon.fit)
      throw Failure{
          in, "the size " + std::to_string(options.iconSide) + " is smaller than the picture's 20; --fit reduces it"};
    side = options.iconSide;
    const FittedPicture fitted =
        FitPicture(picture, side, static_cast<screen::Attribute>(options.transparent.value_or(0)));
    indices.assign(fitted.pixels.begin(), fitted.pixels.end());
  } else {
    // Integer division repeats each pixel in a square: at scale 3, output columns 3, 4 and 5 all
    // read picture column 1.
    for (int y = 0; y < side; ++y)
      for (int x = 0; x < side; ++x) indices[static_cast<std::size_t>(y) * side + x] = picture[y / scale][x / scale];
  }
  // The encoding is an argument, so a refusal by it throws before WriteWholeFile is entered.
  WriteWholeFile(
      out, Take(EncodeIndexedPng(side, side, indices, {colours.begin(), colours.end()}, options.transparent), out),
      options.cache ? Durability::Cache : Durability::Synced);
}

// Where --palette-from-picture writes the palette: --palette-out, or beside
// the image under its name with the extension .PAL.
std::string ChosenPaletteName(const std::string& out, const Options& options) {
  if (!options.paletteOut.empty()) return options.paletteOut;
  if (IsStandardStream(out))
    throw UsageFault{"--palette-from-picture with the image on the standard output needs --palette-out FILE"};
  // The dot counts as an extension only within the last path component and not as its first
  // character: art/TREE.IMG gives art/TREE.PAL, v1.2/TREE gives v1.2/TREE.PAL, and art/.tree gives
  // art/.tree.PAL.
  const std::size_t slash = out.rfind('/');
  const std::size_t dot = out.rfind('.');
  const bool hasExtension = dot != std::string::npos && (slash == std::string::npos || dot > slash + 1);
  return (hasExtension ? out.substr(0, dot) : out) + ".PAL";
}

void FromPng(const std::string& in, const std::string& out, const Options& options) {
  RequireTransparentAttribute(options);
  // Settled before the PNG is read, so a clash of names ends the command with nothing written.
  const std::string paletteOut = ChosenPaletteFile(in, out, options);
  ImportPicture(LoadPng(in), in, out, paletteOut, options);
}

std::string ChosenPaletteFile(const std::string& in, const std::string& out, const Options& options) {
  if (!options.choosePalette) return {};
  std::string paletteOut = ChosenPaletteName(out, options);
  // The palette may not land on the input, on the image about to be written or on the palette
  // named by --palette. Empty names are skipped because options.palette is empty for the default
  // palette.
  for (const std::string& other : {in, out, options.palette})
    if (!other.empty() && SameFile(paletteOut, other))
      throw Failure{paletteOut, "is the same file as " + Printable(other) + "; the chosen palette would replace it"};
  return paletteOut;
}

// Imports first, so a picture that is refused writes neither file. The remarks wait until both
// writes are done, since they speak of a conversion that was made. `paletteOut` is used only with
// --palette-from-picture.
void ImportPicture(const PngImage& png, const std::string& in, const std::string& out, const std::string& paletteOut,
                   const Options& options) {
  RequireTransparentAttribute(options);
  const ShownPalette palette = PaletteFor(options);
  const ImportedPicture imported =
      Take(ImportPicture(png, palette, ImportOptionsFor(options), PaletteName(options)), in);
  // The palette goes first: if its write throws, the image that depends on it is not written.
  if (options.choosePalette) WriteWholeFile(paletteOut, PaletteFileBytes(imported.palette));
  WriteWholeFile(out, ImageFileBytes(imported.picture));
  for (const std::string& remark : imported.remarks) Note(in, remark);
  if (options.choosePalette) Note(in, "the palette is written to " + Printable(paletteOut));
}

void ToIcon(const std::string& in, const std::string& out, const Options& options) {
  RequireTransparentAttribute(options);
  const Picture picture = ImagePicture(in);
  // The request is copied because the transparent attribute is kept in the general options and has
  // to be joined to it.
  IconRequest request = options.icon;
  request.transparent = options.transparent;
  WriteWholeFile(out, Take(EncodeIcon(picture, ColoursOf(PaletteFor(options)), request), out));
}

void ToCursor(const std::string& in, const std::string& out, const Options& options) {
  Options cursor = options;
  cursor.icon.cursor = true;
  ToIcon(in, out, cursor);
}

void ExportPalette(const std::string& in, const std::string& out, const Options& options) {
  ExchangeFormat format{};
  // An explicit --format wins over the extension. It is dressed up as a file name, gpl becoming
  // palette.gpl, so that FormatOfName judges both cases by the same rule.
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
  // Attribute 7 draws the layout's outlines and words; another program's
  // order puts any colour there.
  constexpr std::size_t kOutline = 7;
  const screen::ColourValue outline = palette.values[kOutline];
  // Only a remark, made after the palette is written. Its advice depends on the order already in
  // use: with nearest-default in force, recommending that order again would be no help.
  if (palette.kind != kEditorPaletteKind && !LooksGrey(outline))
    Note(in, "attribute 7, which draws the layout's outlines and words, becomes " + ColourValueText(outline) +
                 ", far from grey; " +
                 (options.choice.nearestDefault ? std::string("the palette has no colour near grey")
                                                : "--order nearest-default gives each attribute the palette colour "
                                                  "nearest its default colour"));
}

}  // namespace convert
