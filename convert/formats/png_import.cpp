/*
 * Turns decoded pixels into a 20 by 20 grid of attributes, either exactly or by mapping colours to
 * the ones a palette shows. Import works in a fixed order: BringTo20 settles the size,
 * PlaceTransparency the attribute of transparent pixels, then a palette is chosen if asked for,
 * and only then are colours matched or mapped under it. Later steps dereference
 * options.transparent at transparent pixels, so that order must hold. Failures travel as a thrown
 * Refusal up to the Refusable around each outer call. ImportPng takes the strict route alone,
 * Shrink and then ExactPicture.
 */
#include "png_import.h"

#include <array>

#include "colour_match.h"
#include "picture_palette.h"
#include "resample.h"

namespace convert {
namespace {

constexpr int kPixels = kImageSide * kImageSide;

std::string PixelText(int x, int y) { return "(" + std::to_string(x) + ", " + std::to_string(y) + ")"; }
// Reads i as a place in a picture 20 wide, so it suits only pictures already brought to size: i =
// 45 gives (5, 2).
std::string PixelText(std::size_t i) {
  return PixelText(static_cast<int>(i) % kImageSide, static_cast<int>(i) / kImageSide);
}

// Only alpha 0 counts as transparent. ColourOf drops the alpha, so on the exact path a pixel of
// alpha 1 is matched like an opaque one.
bool Transparent(const Rgba& pixel) { return pixel.a == 0; }
screen::Rgb ColourOf(const Rgba& pixel) { return {pixel.r, pixel.g, pixel.b}; }
// Alpha and the colour beneath it both count: two fully transparent pixels of different RGB are
// not the same here, though KeyOf in resample.cpp gives them one key.
bool Same(const Rgba& a, const Rgba& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

std::string TransparentRefusal(std::size_t i) {
  return "pixel " + PixelText(i) +
         " is transparent; --transparent A names the attribute A that transparent pixels become";
}

std::string Dimensions(int width, int height) { return std::to_string(width) + " by " + std::to_string(height); }

// Transparent pixels become the attribute of --transparent; without it they
// are refused, as no attribute is theirs.
void RequireTransparentAttribute(const PngImage& png, const ImportOptions& options) {
  // KeepIndices and MatchColours dereference options.transparent without a test of their own, so
  // this check has to run before either of them.
  if (options.transparent) return;
  for (std::size_t i = 0; i < png.pixels.size(); ++i)
    if (Transparent(png.pixels[i])) throw Refusal{TransparentRefusal(i)};
}

// Needs an indexed picture already at 20 by 20, as it reads the first 400 pixels and indices
// without looking at the size.
Picture KeepIndices(const PngImage& png, const ImportOptions& options) {
  Picture picture{};
  for (std::size_t i = 0; i < kPixels; ++i) {
    screen::Attribute& a = picture[i / kImageSide][i % kImageSide];
    // Transparency is tested before the index, so a transparent pixel whose index is 200 is still
    // accepted.
    if (Transparent(png.pixels[i])) {
      a = static_cast<screen::Attribute>(*options.transparent);
      continue;
    }
    const int index = png.indices[i];
    if (index >= screen::kAttributeCount)
      throw Refusal{"pixel " + PixelText(i) + " has the index " + std::to_string(index) +
                    "; an image has the attributes 0 to 15 only"};
    a = static_cast<screen::Attribute>(index);
  }
  return picture;
}

// A colour that is none of the 64 colour values took the nearest one; the
// pixels so moved, and the largest move.
struct Moves {
  int count = 0;
  // Below any distance, so the first move counted is recorded however small it is.
  double largest = -1;
  std::size_t pixel = 0;
  screen::Rgb from{};
  screen::ColourValue to = 0;
};

// An error of exactly 0 means the colour is itself one of the colour values, and such a pixel is
// not counted.
void NoteMove(Moves& moves, std::size_t i, screen::Rgb colour, const ColourMatch& match) {
  if (match.error == 0) return;
  ++moves.count;
  // Equal moves keep the earlier pixel, so the one reported is the first in reading order among
  // the largest.
  if (match.error <= moves.largest) return;
  // The whole struct is replaced, so the count just raised has to be carried over.
  moves = {moves.count, match.error, i, colour, match.value};
}

// Said of the moved pixels, or refused under --exact.
void SayMoves(const Moves& moves, const ImportOptions& options, std::vector<std::string>& remarks) {
  if (moves.count == 0) return;
  const std::string largest =
      PixelText(moves.pixel) + ", " + HexColour(moves.from) + " became " + ColourValueText(moves.to);
  // The refusal names the pixel that moved furthest, which need not be the first one that moved.
  if (options.exact)
    throw Refusal{"the colour " + HexColour(moves.from) + " at " + PixelText(moves.pixel) +
                  " is none of the 64 colour values; the nearest is " + ColourValueText(moves.to)};
  remarks.push_back(std::to_string(moves.count) + (moves.count == 1 ? " pixel's colour is" : " pixels' colours are") +
                    " none of the 64 colour values and took the nearest; the largest move is at " + largest +
                    " (--exact refuses instead)");
}

// Works in two passes: the first finds each pixel's colour value and gathers the distinct ones,
// the second writes attributes once every value is known to have one. Refusals come in the order
// too many values, a value no attribute shows, then moved colours under --exact; a picture with
// several of these faults is told only the first.
Picture MatchColours(const PngImage& png, const ShownPalette& palette, const ImportOptions& options,
                     const std::string& paletteName, std::vector<std::string>& remarks) {
  struct Use {
    screen::ColourValue value;
    screen::Rgb colour;  // the first pixel's colour that matched it
    std::size_t pixel;
  };
  // Entries of transparent pixels stay 0 and are not read again, since the last loop tests
  // transparency first.
  std::array<screen::ColourValue, kPixels> values{};
  std::vector<Use> uses;
  Moves moves;
  for (std::size_t i = 0; i < kPixels; ++i) {
    if (Transparent(png.pixels[i])) continue;
    const screen::Rgb colour = ColourOf(png.pixels[i]);
    const ColourMatch match = NearestColourValue(colour);
    NoteMove(moves, i, colour, match);
    values[i] = match.value;
    bool seen = false;
    // A linear search is enough, as the list holds each colour value once and so at most 64
    // entries. Its order is that of first appearance, which makes the later refusal name the
    // earliest pixel concerned.
    for (const Use& use : uses) seen = seen || use.value == match.value;
    if (!seen) uses.push_back({match.value, colour, i});
  }
  // Counts colour values, not the file's colours: 30 shades that fall on 12 values pass.
  if (uses.size() > screen::kAttributeCount)
    throw Refusal{"needs " + std::to_string(uses.size()) +
                  " attributes (that many colour values after matching each colour to the nearest), more "
                  "than the 16 there are"};

  std::array<int, screen::kColourValueCount> attributeOf{};
  attributeOf.fill(-1);
  // Inverts the palette from the highest attribute down, so that the lowest one showing a value is
  // written last and wins. If 3 and 9 show the same value, 9 is stored first and 3 replaces it.
  for (int a = screen::kAttributeCount - 1; a >= 0; --a) attributeOf[palette[static_cast<std::size_t>(a)]] = a;
  // After this loop no value in use has -1 in attributeOf, which the cast to an attribute below
  // relies on.
  for (const Use& use : uses)
    if (attributeOf[use.value] < 0)
      throw Refusal{"the colour " + HexColour(use.colour) + " at " + PixelText(use.pixel) + " becomes " +
                    ColourValueText(use.value) + ", which no attribute of " + paletteName + " shows"};
  // Comes after the other refusals, so a remark is added only when the match is going to succeed.
  SayMoves(moves, options, remarks);

  Picture picture{};
  for (std::size_t i = 0; i < kPixels; ++i)
    picture[i / kImageSide][i % kImageSide] =
        static_cast<screen::Attribute>(Transparent(png.pixels[i]) ? *options.transparent : attributeOf[values[i]]);
  return picture;
}

}  // namespace

// An explicit rule wins before the picture is looked at, so keepIndices can be true for a picture
// that is not indexed; ExactPicture refuses that case. Otherwise the pixels are walked in reading
// order and the first index that disagrees with the palette decides. Palette entries no visible
// pixel uses may differ freely.
RuleChoice ChooseRule(const PngImage& png, const ShownPalette& palette, const ImportOptions& options,
                      const std::string& paletteName) {
  if (options.rule == IndexRule::KeepIndices) return {true, "--keep-indices: the indices are kept as attributes"};
  if (options.rule == IndexRule::MatchColours) return {false, "--match-colours: each pixel is matched by colour"};
  if (!png.indexed) return {false, "not an indexed PNG: each pixel is matched by colour"};
  // One flag for each value a byte can hold, so each index is compared once however many pixels
  // use it.
  std::array<bool, 256> checked{};
  for (std::size_t i = 0; i < png.indices.size(); ++i) {
    const int index = png.indices[i];
    if (Transparent(png.pixels[i]) || checked[static_cast<std::size_t>(index)]) continue;
    checked[static_cast<std::size_t>(index)] = true;
    // Has to precede the reads below, because the attribute palette has no entry past 15.
    if (index >= screen::kAttributeCount)
      return {false, "its pixels use the index " + std::to_string(index) +
                         ", beyond the 16 attributes: each pixel is matched by colour"};
    const screen::Rgb entry = ColourOf(png.palette[static_cast<std::size_t>(index)]);
    const screen::Rgb shown = screen::ColourValueToRgb(palette[static_cast<std::size_t>(index)]);
    if (entry.r != shown.r || entry.g != shown.g || entry.b != shown.b)
      return {false, "its palette entry " + std::to_string(index) + " is " + HexColour(entry) + ", but attribute " +
                         std::to_string(index) + " shows " + HexColour(shown) + " under " + paletteName +
                         ": each pixel is matched by colour"};
  }
  return {true, "every palette entry its pixels use shows the colour of that attribute under " + paletteName +
                    ": the indices are kept as attributes"};
}

namespace {

// A Refusal naming the first pixel of the block at (bx, by) that is not the
// colour (and index) of its corner.
void RequireOneColour(const PngImage& png, int scale, int bx, int by) {
  // The row is widened before the multiplication, so the offset is computed in std::size_t and not
  // in int.
  const auto at = [&](int x, int y) { return static_cast<std::size_t>(y) * png.width + x; };
  // The refusal gives the block in 20 by 20 coordinates and the pixels in those of the full
  // picture: at scale 4, block (3, 1) starts at pixel (12, 4).
  const std::size_t corner = at(bx * scale, by * scale);
  for (int y = by * scale; y < (by + 1) * scale; ++y)
    for (int x = bx * scale; x < (bx + 1) * scale; ++x) {
      // In an indexed picture two palette entries of the same colour still count as different,
      // since keeping the indices would turn them into different attributes.
      const bool sameIndex = !png.indexed || png.indices[at(x, y)] == png.indices[corner];
      if (sameIndex && Same(png.pixels[at(x, y)], png.pixels[corner])) continue;
      throw Refusal{"the picture is " + Dimensions(png.width, png.height) + ", 20 by 20 at scale " +
                    std::to_string(scale) + ", but its " + Dimensions(scale, scale) + " block " + PixelText(bx, by) +
                    " (from pixel " + PixelText(bx * scale, by * scale) + ") is not one colour: pixel " +
                    PixelText(x, y) + " differs"};
    }
}

PngImage Shrink(const PngImage& png, int askedScale) {
  // The division rounds down, and the size test below catches the remainder: a width of 80 gives
  // scale 4 and passes, while 90 also gives 4 but is not 80 and is refused.
  const int scale = askedScale > 0 ? askedScale : png.width / kImageSide;
  // False for a picture whose pixels were left out because of its size, which would otherwise be
  // indexed past the end of an empty vector.
  const bool read = png.pixels.size() == static_cast<std::size_t>(png.width) * static_cast<std::size_t>(png.height);
  if (png.width != png.height || png.width != kImageSide * scale || !read) {
    if (askedScale > 0)
      throw Refusal{"the picture is " + Dimensions(png.width, png.height) + ", not " +
                    Dimensions(kImageSide * scale, kImageSide * scale) + " (20 by 20 at --scale " +
                    std::to_string(scale) + ")"};
    throw Refusal{"the picture is " + Dimensions(png.width, png.height) +
                  ", not 20 by 20 or a whole multiple of it up to " + Dimensions(kLargestPngSide, kLargestPngSide)};
  }
  // Each block is then a single pixel, so there is nothing to compare.
  if (scale == 1) return png;
  // The copy keeps the palette and header fields, so ChooseRule can still compare palette entries
  // after shrinking; only the size and the pixel data are replaced.
  PngImage small = png;
  small.width = small.height = kImageSide;
  small.pixels.assign(kPixels, {});
  if (png.indexed) small.indices.assign(kPixels, 0);
  for (int by = 0; by < kImageSide; ++by)
    for (int bx = 0; bx < kImageSide; ++bx) {
      RequireOneColour(png, scale, bx, by);
      // The block has just been found uniform, so its corner stands for all of it.
      const std::size_t corner = static_cast<std::size_t>(by * scale) * png.width + bx * scale;
      const std::size_t i = static_cast<std::size_t>(by) * kImageSide + bx;
      small.pixels[i] = png.pixels[corner];
      if (png.indexed) small.indices[i] = png.indices[corner];
    }
  return small;
}

// Whether the picture is 20 by 20 or a whole multiple of it the block
// majority takes, at the scale asked for.
bool IsWholeMultiple(const PngImage& png, int askedScale) {
  // Answers without refusing, so BringTo20 can go on to another way. A picture 80 by 80 passes
  // with no scale asked or with 4, but not with 2, which would need 40 by 40.
  const bool read = png.pixels.size() == static_cast<std::size_t>(png.width) * static_cast<std::size_t>(png.height);
  const bool square =
      read && png.width == png.height && png.width % kImageSide == 0 && png.width > 0 && png.width <= kLargestPngSide;
  return square && (askedScale == 0 || png.width == kImageSide * askedScale);
}

// Whether matching by colour takes the picture: the nearest colour value of
// each colour is one an attribute shows (so there are 16 at most). Asked
// before the match, so that a picture for the mapping costs no refusal.
bool EveryColourShown(const PngImage& png, const ShownPalette& palette) {
  // Indexed by colour value, so each pixel costs one lookup after its nearest value is found.
  // Transparent pixels need no colour and are passed over.
  std::array<bool, screen::kColourValueCount> shown{};
  for (screen::ColourValue value : palette) shown[value] = true;
  for (const Rgba& pixel : png.pixels)
    if (!Transparent(pixel) && !shown[NearestColourValue(ColourOf(pixel)).value]) return false;
  return true;
}

template <typename T>
T Take(Decoded<T> decoded) {
  // Turns a failed result back into a Refusal, so it belongs inside a Refusable that can catch it.
  if (!decoded) throw Refusal{decoded.reason};
  return std::move(*decoded.value);
}

// The exact path's picture, or why it refuses.
Decoded<Picture> ExactPicture(const PngImage& picture, const ShownPalette& palette, const ImportOptions& options,
                              const std::string& paletteName, std::vector<std::string>& remarks) {
  // Remarks are added only by SayMoves, after the last check that can refuse. A failed attempt
  // therefore leaves none behind when Import goes on to map the colours.
  return Refusable([&] {
    RequireTransparentAttribute(picture, options);
    if (ChooseRule(picture, palette, options, paletteName).keepIndices) {
      if (!picture.indexed) throw Refusal{"--keep-indices: not an indexed PNG, it has no indices to keep"};
      return KeepIndices(picture, options);
    }
    return MatchColours(picture, palette, options, paletteName, remarks);
  });
}

// The picture at 20 by 20: the file's own pixels where they can be taken
// as they are (a 20 by 20 part, a whole multiple), otherwise the colours
// wanted of each pixel.
struct Brought {
  // When this is set, `wanted` stays at its defaults until PlaceTransparency fills it from these
  // pixels.
  std::optional<PngImage> asItIs;
  WantedPicture wanted{};
};

PngImage WholeMultiple(const PngImage& png, const ImportOptions& options, std::vector<std::string>& remarks) {
  // Shrink refuses a mixed block, whereas the majority below accepts it and counts it.
  if (options.exact) return Shrink(png, options.scale);
  // The caller has checked IsWholeMultiple, so this divides without remainder and matches a scale
  // asked for.
  const int scale = png.width / kImageSide;
  int mixed = 0;
  PngImage small = BlockMajority(png, scale, mixed);
  if (mixed > 0)
    remarks.push_back(std::to_string(mixed) + " of its " + Dimensions(scale, scale) + " blocks " +
                      (mixed == 1 ? "is" : "are") +
                      " not one colour; each became the colour most of its pixels have (--exact refuses instead)");
  return small;
}

// The picture averaged by area, said.
WantedPicture AreaFitted(const PngImage& png, const std::string& besides, std::vector<std::string>& remarks) {
  remarks.push_back("brought from " + Dimensions(png.width, png.height) +
                    " to 20 by 20 by averaging its areas in linear light" + besides);
  return AreaAverage(png);
}

Brought BringTo20(const PngImage& png, const ImportOptions& options, std::vector<std::string>& remarks) {
  // Comes before the choice of method because each of them reads pixels by position and trusts the
  // vector to be full.
  if (png.pixels.size() != static_cast<std::size_t>(png.width) * static_cast<std::size_t>(png.height))
    throw Refusal{"the picture is " + Dimensions(png.width, png.height) + ", larger than the " +
                  Dimensions(kLargestPictureSide, kLargestPictureSide) + " the converter reads"};
  Brought brought;
  const bool ownSize = png.width == kImageSide && png.height == kImageSide;
  // The order of the branches is the precedence of the options: --crop comes before --fit, and
  // --fit before a whole multiple, so a 40 by 40 picture under --fit is averaged and not reduced
  // by blocks. A picture already 20 by 20 skips averaging and keeps its own pixels and indices.
  if (options.crop) {
    const auto [x, y] = *options.crop;
    // The part may touch the edge: in a picture 80 wide, x = 60 is the last that fits, as 60 + 20
    // is 80.
    if (x + kImageSide > png.width || y + kImageSide > png.height)
      throw Refusal{"--crop " + std::to_string(x) + "," + std::to_string(y) + ": the 20 by 20 part from " +
                    PixelText(x, y) + " reaches past the picture, which is " + Dimensions(png.width, png.height)};
    brought.asItIs = Crop(png, x, y);
  } else if (options.fit && !ownSize) {
    brought.wanted = AreaFitted(png, "", remarks);
  } else if (IsWholeMultiple(png, options.scale)) {
    brought.asItIs = WholeMultiple(png, options, remarks);
  } else if (options.scale > 0) {
    Shrink(png, options.scale);  // refuses the size, naming the scale
  } else if (options.exact) {
    throw Refusal{"the picture is " + Dimensions(png.width, png.height) +
                  ", not 20 by 20 or a whole multiple of it up to " + Dimensions(kLargestPngSide, kLargestPngSide) +
                  "; --fit brings any size to 20 by 20 by averaging, --crop X,Y takes the 20 by 20 part from (X, Y)"};
  } else {
    brought.wanted = AreaFitted(png, "; --crop X,Y takes a 20 by 20 part as it is, --exact refuses instead", remarks);
  }
  return brought;
}

// Transparent pixels become the attribute of --transparent, or attribute
// 0, the editor's background, which a remark says; under --exact they need
// --transparent. `options` gets the attribute they become.
void PlaceTransparency(Brought& brought, ImportOptions& options, std::vector<std::string>& remarks) {
  // Palette choice and mapping read only `wanted`, so it is filled even when the file's own pixels
  // are kept.
  if (brought.asItIs)
    for (std::size_t i = 0; i < brought.wanted.size(); ++i) brought.wanted[i] = WantedOf(brought.asItIs->pixels[i]);
  if (options.transparent) return;
  int count = 0;
  std::size_t first = 0;
  // Walking backwards leaves `first` at the lowest transparent index without a separate test.
  for (std::size_t i = brought.wanted.size(); i-- > 0;)
    if (brought.wanted[i].transparent) {
      ++count;
      first = i;
    }
  if (count == 0) return;
  if (options.exact) throw Refusal{TransparentRefusal(first)};
  // Set only when some pixel is transparent. ChoosePalette and the exact path then see the same
  // attribute as if it had been given.
  options.transparent = 0;
  remarks.push_back(std::to_string(count) + (count == 1 ? " pixel is" : " pixels are") +
                    " transparent and became attribute 0, the editor's background (--transparent A names another)");
}

ImportedPicture Import(const PngImage& png, const ShownPalette& inForce, const ImportOptions& given,
                       const std::string& inForceName) {
  ImportedPicture imported;
  // A copy of its own, because PlaceTransparency may fill in the transparent attribute.
  ImportOptions options = given;
  Brought brought = BringTo20(png, options, imported.remarks);
  PlaceTransparency(brought, options, imported.remarks);

  imported.palette = inForce;
  std::string paletteName = inForceName;
  if (options.choosePalette) {
    // Done before any matching, so that the index rule, the exact path and the mapping all work
    // under the chosen palette and name it in what they say.
    const ChosenPalette chosen = ChoosePalette(brought.wanted, inForce, options.freeOutline, options.transparent);
    imported.palette = chosen.values;
    paletteName = "the palette chosen from the picture";
    imported.remarks.push_back(std::to_string(chosen.chosen) + " colour values chosen for the picture" +
                               (options.freeOutline ? "" : ", attribute 7 kept for the outlines") +
                               (chosen.keptTransparent ? ", attribute " + std::to_string(*options.transparent) +
                                                             " kept for the transparent pixels"
                                                       : ""));
  }

  const std::optional<PngImage>& asItIs = brought.asItIs;
  // Decides beforehand that the exact path would fail for want of a colour: the picture is to be
  // matched by colour, and at least one nearest value is shown by no attribute. --exact and
  // --keep-indices are left out, so that their refusals reach the user.
  const bool mapped = asItIs && !options.exact && options.rule != IndexRule::KeepIndices &&
                      !ChooseRule(*asItIs, imported.palette, options, paletteName).keepIndices &&
                      !EveryColourShown(*asItIs, imported.palette);
  if (asItIs && !mapped) {
    Decoded<Picture> exact = ExactPicture(*asItIs, imported.palette, options, paletteName, imported.remarks);
    // On failure under --exact or --keep-indices, Take is called for its throw, which carries the
    // reason out of Import.
    if (exact) {
      imported.picture = *exact.value;
      return imported;
    }
    // What the mapping cannot mend stays refused: indices asked for and missing.
    if (options.exact || options.rule == IndexRule::KeepIndices) Take(std::move(exact));
  }
  // Averaged pictures come straight here, having no pixels of the file to match. The fallback 0
  // serves only when no pixel is transparent, since PlaceTransparency has set the attribute
  // otherwise.
  const Mapping mapping = MapColours(brought.wanted, imported.palette, options.dither, options.transparent.value_or(0));
  imported.picture = mapping.picture;
  imported.remarks.push_back(MappingRemark(mapping, brought.wanted, imported.palette, options.dither, paletteName));
  return imported;
}

}  // namespace

Decoded<ImportedPicture> ImportPicture(const PngImage& png, const ShownPalette& palette, const ImportOptions& options,
                                       const std::string& paletteName) {
  return Refusable([&] { return Import(png, palette, options, paletteName); });
}

Decoded<PngImage> ScaleDown(const PngImage& png, int askedScale) {
  return Refusable([&] { return Shrink(png, askedScale); });
}

Decoded<Picture> ImportPng(const PngImage& png, const ShownPalette& palette, const ImportOptions& options,
                           const std::string& paletteName) {
  std::vector<std::string> remarks;
  // Take passes the inner refusal on, so a wrong size and an unmatched colour reach the caller in
  // the same form. The remarks are dropped, so colours moved to their nearest value go unmentioned
  // here.
  return Refusable(
      [&] { return Take(ExactPicture(Shrink(png, options.scale), palette, options, paletteName, remarks)); });
}

}  // namespace convert
