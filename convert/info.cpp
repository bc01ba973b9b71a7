/*
 * Builds a text that describes one file and prints it to the standard output. Info reads the
 * bytes, tells the kind by content and hands them to one describer, which returns its whole text,
 * so a Failure on the way leaves nothing half printed. For a PNG or an icon the text also says
 * what importing it with the same options would do, found by running the import's own steps. Some
 * refusals are caught and become part of the text; the others pass through Info to its caller.
 */
#include <cstdio>

#include "commands.h"
#include "conversion_steps.h"
#include "convert_host.h"
#include "editor_files.h"
#include "formats/colour_match.h"
#include "formats/exchange_palettes.h"
#include "formats/icon_read.h"
#include "formats/messages.h"
#include "formats/png.h"
#include "numbers/number_text.h"
#include "numbers/single_to_integer.h"
#include "whole_files.h"

namespace convert {
namespace {

// Indexed by attribute, so each pixel prints as one character and a row of the picture as 20.
constexpr std::string_view kHexDigits = "0123456789ABCDEF";

// Pads to four digits: 10 gives "000A". A larger number would show more digits, cut at the seven
// the buffer holds.
std::string HexWord(unsigned word) {
  char text[8];
  std::snprintf(text, sizeof text, "%04X", word);
  return text;
}

std::string DescribeImage(const std::string& file, std::span<const std::uint8_t> bytes) {
  const ImageFileContents image = DecodeImageFile(bytes, file);
  const files::ImageHeader& header = image.header;
  char marker[4];
  std::snprintf(marker, sizeof marker, "%02X", header.marker);
  std::string text = "image file " + Printable(file) + "\n";
  text += "marker   " + std::string(marker) + "\n";
  text += "segment  " + HexWord(header.segment) + "\n";
  text += "offset   " + HexWord(header.offset) + " (" + std::to_string(header.offset) + ")\n";
  text += "length   " + HexWord(header.length) + " (" + std::to_string(header.length) + ")\n";
  text += "block    " + std::to_string(image.block.width) + " by " + std::to_string(image.block.height) + ", ";
  // The size is given even for a block that is refused, but no pixels follow it.
  if (!image.isImageBlock) return text + "not a valid 20 by 20 block\n";
  text += "a valid 20 by 20 block";
  if (!image.wholeBlock)
    text += "; the file holds " + std::to_string(header.length) + " of its " +
            std::to_string(screen::BlockSize(kImageSide, kImageSide)) + " bytes, the rest read as 0";
  // The newline first ends the "block" line, left open above for the remark on a short file.
  text += "\npicture\n";
  for (const auto& row : image.picture) {
    // An attribute must be below 16 to stay within the digits; 10 prints as "A".
    for (screen::Attribute a : row) text += kHexDigits[a];
    text += "\n";
  }
  return text;
}

// Sets the values one by one in the screen's own palette and reads back what each became, so a
// line shows the stored number beside its effect. A refused value costs only its own line.
std::string DescribeEditorPalette(const std::string& file, std::span<const std::uint8_t> bytes) {
  const PaletteValues values = DecodePaletteValues(bytes, file);
  std::string text = "palette file " + Printable(file) + ", 16 values as the editor reads them\n";
  // The screen's palette is shared state. It is reset first, so that an entry that keeps its
  // colour shows the one from the reset and not one left by earlier work.
  screen::SetGraphicsMode(screen::kGraphicsMode);
  screen::ResetPalette();
  for (int a = 0; a < screen::kAttributeCount; ++a) {
    const float value = values[static_cast<std::size_t>(a)];
    std::string line =
        "attribute " + std::string(a < 10 ? " " : "") + std::to_string(a) + ": " + numbers::DataText(value) + " -> ";
    try {
      // Declared outside the lambda because the line below still needs to know whether the value
      // came out as -1.
      std::int32_t colour = 0;
      // Both the conversion to an integer and the setting of the entry can be refused, so both run
      // inside. The second function ignores the number it is handed: every such refusal reads the
      // same.
      RunSystem(
          file,
          [&] {
            colour = numbers::ToInteger32(value);
            screen::SetPaletteEntry(static_cast<std::int16_t>(a), colour);
          },
          [](int) { return std::string("no colour value 0..63"); });
      // Read back from the display and not taken from `colour`, since -1 is no colour itself: it
      // leaves the entry as it was, and the line then says "keeps" with that colour.
      const screen::ColourValue shown = screen::Display().palette[static_cast<std::size_t>(a)];
      line += (colour == -1 ? "keeps " : "") + ColourValueText(shown);
    } catch (const Failure& refused) {
      line += "refused by the editor: " + refused.message;
    }
    text += line + "\n";
  }
  return text;
}

// The first line counts the entries as the file has them; the attribute lines show the 16 left
// after fitting by the palette options. A file that cannot be parsed or fitted ends in a Failure
// and no description.
std::string DescribeExchangePalette(const std::string& file, std::span<const std::uint8_t> bytes,
                                    const Options& options) {
  const ExchangePalette parsed =
      Take(ParseExchangePalette(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())), file);
  const std::string kind(FormatName(parsed.format));
  std::string text = kind + " " + Printable(file) + ", " + std::to_string(parsed.colours.size()) + " entries\n";
  const LoadedPalette palette = Take(FitColours(parsed.colours, options.choice, kind), file);
  for (const std::string& note : palette.notes) text += "note: " + note + "\n";
  for (int a = 0; a < screen::kAttributeCount; ++a)
    text += "attribute " + std::string(a < 10 ? " " : "") + std::to_string(a) + ": " +
            ColourValueText(palette.values[static_cast<std::size_t>(a)]) + "\n";
  return text;
}

// Alpha is named only for entries that are not fully opaque.
std::string PaletteLines(const PngImage& header) {
  std::string text = "palette  " + std::to_string(header.palette.size()) + " entries\n";
  for (std::size_t i = 0; i < header.palette.size(); ++i) {
    const Rgba& entry = header.palette[i];
    text += "  " + std::string(i < 10 ? " " : "") + std::to_string(i) + ": " + HexColour({entry.r, entry.g, entry.b}) +
            (entry.a == 0xFF ? "" : ", alpha " + std::to_string(entry.a)) + "\n";
  }
  return text;
}

// The exact rule from-png reads the picture by, and why; a Failure where it
// refuses the picture.
std::string ExactRule(const std::string& file, std::span<const std::uint8_t> bytes, const PngImage& header,
                      const Options& options) {
  // Here the pixels are decoded too, and brought to 20 by 20 before any rule is chosen. A Failure
  // from either step is what sends DescribePng on to MappedRule. Past this line a picture 60 wide
  // is reported as read at scale 3.
  const PngImage small = Take(ScaleDown(Take(ReadPng(bytes), file), options.scale), file);
  std::string rule;
  if (header.width != kImageSide) rule += "read at scale " + std::to_string(header.width / kImageSide) + "; ";
  const LoadedPalette palette = PaletteInForce(options.palette, options.choice);
  ImportOptions import;
  import.rule = options.rule;
  import.transparent = options.transparent;
  import.scale = options.scale;
  rule += ChooseRule(small, palette.values, import,
                     options.palette.empty() ? "the default palette" : Printable(options.palette))
              .reason;
  // Only alpha 0 counts as transparent; a partly transparent pixel is not in this number.
  std::size_t transparent = 0;
  for (const Rgba& pixel : small.pixels) transparent += pixel.a == 0 ? 1 : 0;
  // An attribute given with --transparent comes before --exact, and with neither the text names 0.
  // Twelve such pixels with --transparent 3 read "12 of its 400 pixels are transparent and become
  // attribute 3".
  if (transparent > 0)
    rule += "; " + std::to_string(transparent) + " of its 400 pixels are transparent" +
            (options.transparent ? " and become attribute " + std::to_string(*options.transparent)
             : options.exact     ? ", which needs --transparent A"
                                 : " and become attribute 0 (--transparent A names another)");
  return rule;
}

// What from-png makes of a picture the exact rules refuse.
std::string MappedRule(const std::string& file, std::span<const std::uint8_t> bytes, const Options& options,
                       const std::string& refusal) {
  // from-png maps what the exact rules refuse, unless told --exact.
  if (options.exact) return "refused: " + refusal;
  // Starts again from the bytes at full size, as ExactRule hands back no picture. ImportPicture
  // returns its refusal as a value, which becomes text here, while a Failure from ReadPng or
  // PaletteFor ends the whole description.
  const Decoded<ImportedPicture> imported =
      ImportPicture(Take(ReadPng(bytes), file), PaletteFor(options), ImportOptionsFor(options), PaletteName(options));
  if (!imported) return "refused: " + imported.reason;
  std::string rule = "mapped, as from-png maps it";
  for (const std::string& remark : imported.value->remarks) rule += "; " + remark;
  return rule;
}

// The header alone gives the size, colour and palette lines, so they are there whichever way the
// import line turns out.
std::string DescribePng(const std::string& file, std::span<const std::uint8_t> bytes, const Options& options) {
  const PngImage header = Take(ReadPngHeader(bytes), file);
  std::string text = "PNG file " + Printable(file) + "\n";
  text += "size     " + std::to_string(header.width) + " by " + std::to_string(header.height) + "\n";
  text += "colour   " + ColourTypeName(header.colourType) + " (type " + std::to_string(header.colourType) +
          "), bit depth " + std::to_string(header.bitDepth) + (header.interlaced ? ", interlaced" : "") + "\n";
  if (header.indexed) text += PaletteLines(header);
  std::string rule;
  // The exact rule is tried first, and its refusal is not an error here: the message goes to
  // MappedRule, which uses it only under --exact.
  try {
    rule = ExactRule(file, bytes, header, options);
  } catch (const Failure& refused) {
    rule = MappedRule(file, bytes, options, refused.message);
  }
  return text + "import   " + rule + "\n";
}

// Reads the directory and decodes no entry's image. Entries are numbered from 1, as in the note of
// from-ico and from-cur.
std::string DescribeIcon(const std::string& file, std::span<const std::uint8_t> bytes, const Options& options) {
  const IconDirectory directory = Take(ReadIconDirectory(bytes), file);
  std::string text = std::string(directory.cursor ? "cursor file " : "icon file ") + Printable(file) + ", " +
                     std::to_string(directory.entries.size()) +
                     (directory.entries.size() == 1 ? " entry\n" : " entries\n");
  for (std::size_t i = 0; i < directory.entries.size(); ++i)
    text += "  " + std::to_string(i + 1) + ": " + IconEntryText(directory.entries[i], directory.cursor) + "\n";
  // The same choice FromIcon makes, with the same --size, so both name the same entry. A negative
  // result means none fits; index 0 prints as "entry 1".
  const int chosen = ChooseIconEntry(directory, options.iconSide);
  text += std::string(directory.cursor ? "from-cur" : "from-ico") + " takes ";
  text += chosen < 0 ? "none of them (no square entry" + std::string(options.iconSide > 0 ? " of --size" : "") + ")\n"
                     : "entry " + std::to_string(chosen + 1) + "\n";
  return text;
}

}  // namespace

void Info(const std::string& file, const std::string&, const Options& options) {
  // Told by content: a PNG by its signature, an icon or a cursor by its
  // directory's first words, an image file by its marker,
  // another program's palette by its first line; anything else is read as
  // the editor reads a palette file.
  const std::vector<std::uint8_t> bytes =
      ReadWholeFile(file, kLargestPngFile, PastLimit::Refuse, "larger than 16 MiB, too large to describe");
  const std::span<const std::uint8_t> all(bytes);
  std::string text;
  // The order matters: the 1 MiB limit stands after the binary kinds, so it holds for text alone
  // and a PNG may be up to 16 MiB. Of an image file only the header and one block buffer are
  // passed on, and bytes after them are ignored.
  if (IsPng(bytes))
    text = DescribePng(file, all, options);
  else if (IsIconFile(bytes) || IsCursorFile(bytes))
    text = DescribeIcon(file, all, options);
  else if (!bytes.empty() && bytes[0] == files::kImageMarker)
    text = DescribeImage(file, all.first(std::min(bytes.size(), files::kImageHeaderBytes + files::kBlockBufferBytes)));
  else if (bytes.size() > kLargestTextFile)
    throw Failure{file, "larger than 1 MiB, too large for a palette"};
  else if (LooksLikeExchangePalette(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
    text = DescribeExchangePalette(file, all, options);
  else
    text = DescribeEditorPalette(file, all);
  // Not used as a format string, since a file name in the text may hold a percent sign.
  std::fputs(text.c_str(), stdout);
}

}  // namespace convert
