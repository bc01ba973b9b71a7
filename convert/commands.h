// The converter's commands, one input and one output each. Each either does
// all its work or raises a Failure before its output file is touched.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "formats/icon.h"
#include "formats/png_import.h"
#include "palettes.h"

namespace convert {

// What the options of a command line ask for.
struct Options {
  std::string palette;  // --palette: empty for the default palette
  PaletteChoice choice;
  int scale = 0;  // --scale: to-png 1 when 0, from-png finds it
  IndexRule rule = IndexRule::Decide;
  std::optional<int> transparent;
  IconRequest icon;
  int iconSide = 0;    // --size: from-ico's entry (0 for the nearest 20 by 20), to-png's side (0 for --scale's)
  std::string format;  // export-palette --format gpl|pal|hex: empty to go by the extension
  int columns = 0;     // sheet: 0 for its own choice
  bool labels = false;
  // from-png: how a picture the exact path refuses is brought in
  bool exact = false;
  Dither dither = Dither::None;
  std::optional<std::pair<int, int>> crop;
  bool choosePalette = false;  // --palette-from-picture
  bool freeOutline = false;
  std::string paletteOut;  // --palette-out: empty for the image's name with .PAL
  std::string outDir;      // --out-dir: every file is an input
  bool quiet = false;
  bool cache = false;  // --cache: the output is a cache's, not synced
};

void ToPng(const std::string& in, const std::string& out, const Options& options);
void FromPng(const std::string& in, const std::string& out, const Options& options);
// from-ico and from-cur: an entry of the icon, taken as from-png takes a PNG.
void FromIcon(const std::string& in, const std::string& out, const Options& options);
// Where --palette-from-picture writes the palette it chooses for the image
// `out`; empty without that option. Refuses a name that would replace an input.
std::string ChosenPaletteFile(const std::string& in, const std::string& out, const Options& options);
// The picture, read from `in`, made into the image file `out` (and the
// chosen palette into `paletteOut`) as from-png makes it.
void ImportPicture(const PngImage& picture, const std::string& in, const std::string& out,
                   const std::string& paletteOut, const Options& options);
void ToIcon(const std::string& in, const std::string& out, const Options& options);
void ToCursor(const std::string& in, const std::string& out, const Options& options);
void ExportPalette(const std::string& in, const std::string& out, const Options& options);
void ImportPalette(const std::string& in, const std::string& out, const Options& options);
// Writes the description to the standard output; `out` is unused.
void Info(const std::string& file, const std::string& out, const Options& options);
void Sheet(const std::vector<std::string>& images, const std::string& out, const Options& options);

}  // namespace convert
