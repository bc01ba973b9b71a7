#include "palette_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "colour_match.h"

namespace convert {
namespace {

constexpr std::size_t kAttributes = screen::kAttributeCount;

// Straight-line distance in RGB: (0, 0, 0) and (3, 4, 0) are 5 apart.
double Distance(screen::Rgb a, screen::Rgb b) {
  const double r = a.r - b.r, g = a.g - b.g, bl = a.b - b.b;
  return std::sqrt(r * r + g * g + bl * bl);
}

bool SameColour(screen::Rgb a, screen::Rgb b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

std::string OneDecimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

std::string Plural(std::size_t count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Farthest-point selection: from the first colour on, each next pick is the
// colour farthest from the nearest of those already picked. Returns the
// picks in the palette's order and the largest distance left from a colour
// to its nearest pick.
std::vector<std::size_t> MostSpread(const std::vector<screen::Rgb>& colours, double& largestError) {
  std::vector<bool> picked(colours.size(), false);
  std::vector<double> nearest(colours.size(), INFINITY);
  std::size_t next = 0;
  for (std::size_t count = 0; count < kAttributes; ++count) {
    picked[next] = true;
    for (std::size_t i = 0; i < colours.size(); ++i)
      nearest[i] = std::min(nearest[i], Distance(colours[i], colours[next]));
    std::size_t farthest = 0;
    for (std::size_t i = 0; i < colours.size(); ++i)
      if (nearest[i] > nearest[farthest]) farthest = i;
    next = farthest;
  }
  largestError = 0;
  for (double distance : nearest) largestError = std::max(largestError, distance);
  std::vector<std::size_t> picks;
  for (std::size_t i = 0; i < colours.size(); ++i)
    if (picked[i]) picks.push_back(i);
  return picks;
}

// Each attribute's colour by nearness to its default colour: the nearest
// pair of an attribute and a colour both still free is placed first (ties
// to the lower attribute, then the earlier colour). -1 where no colour is
// left.
std::array<int, kAttributes> NearestDefaults(const std::vector<screen::Rgb>& colours) {
  struct Pair {
    double distance;
    std::size_t attribute, colour;
  };
  std::vector<Pair> pairs;
  for (std::size_t a = 0; a < kAttributes; ++a)
    for (std::size_t c = 0; c < colours.size(); ++c)
      pairs.push_back({Distance(screen::ColourValueToRgb(screen::kDefaultPalette[a]), colours[c]), a, c});
  // The pairs were built by attribute, then colour, and a stable sort keeps that order among equal
  // distances; this is what settles ties.
  std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) { return x.distance < y.distance; });
  std::array<int, kAttributes> source{};
  // Zero is a valid colour index, so an unplaced attribute needs -1.
  source.fill(-1);
  std::vector<bool> used(colours.size(), false);
  // One pass is enough: a pair is skipped when its attribute or colour is taken, and neither is
  // ever freed.
  for (const Pair& pair : pairs)
    if (source[pair.attribute] < 0 && !used[pair.colour]) {
      source[pair.attribute] = static_cast<int>(pair.colour);
      used[pair.colour] = true;
    }
  return source;
}

// The colours without repeats, the first of each kept.
std::vector<screen::Rgb> Distinct(const std::vector<screen::Rgb>& given, LoadedPalette& palette) {
  std::vector<screen::Rgb> colours;
  for (const screen::Rgb& colour : given) {
    bool seen = false;
    for (const screen::Rgb& kept : colours) seen = seen || SameColour(kept, colour);
    if (!seen) colours.push_back(colour);
  }
  if (colours.size() < given.size())
    palette.notes.push_back("a " + palette.kind + " of " + Plural(given.size(), "entry", "entries") + ", " +
                            Plural(colours.size(), "distinct colour", "distinct colours") +
                            "; repeated colours dropped, the first of each kept");
  return colours;
}

// The colours the attributes may take: the first N, the 16 most spread, or
// all (16 at most, unless placed by nearness). Why not, when they cannot be
// taken.
std::string TakeSome(std::vector<screen::Rgb>& colours, const PaletteChoice& choice, LoadedPalette& palette) {
  if (choice.first > 0) {
    if (colours.size() <= static_cast<std::size_t>(choice.first)) return {};
    colours.resize(static_cast<std::size_t>(choice.first));
    palette.notes.push_back("the first " + std::to_string(choice.first) + " colours taken (--first)");
    return {};
  }
  if (colours.size() <= kAttributes || (choice.nearestDefault && !choice.reduce)) return {};
  if (!choice.reduce)
    return "a " + palette.kind + " of " + Plural(colours.size(), "distinct colour", "distinct colours") +
           ", more than the 16 attributes; --first N takes the first N, --reduce the 16 most spread";
  double largestError = 0;
  std::vector<screen::Rgb> spread;
  for (std::size_t i : MostSpread(colours, largestError)) spread.push_back(colours[i]);
  colours = spread;
  palette.notes.push_back(
      "16 of the colours taken (--reduce): each next the one farthest from those already taken, from the first "
      "on; a colour left out is at most " +
      OneDecimal(largestError) + " from the nearest one taken");
  return {};
}

// Which colour each attribute takes: in the file's order, or by nearness.
std::array<int, kAttributes> Sources(const std::vector<screen::Rgb>& colours, const PaletteChoice& choice,
                                     LoadedPalette& palette) {
  std::array<int, kAttributes> source{};
  source.fill(-1);
  if (!choice.nearestDefault) {
    for (std::size_t i = 0; i < colours.size(); ++i) source[i] = static_cast<int>(i);
    return source;
  }
  palette.notes.push_back(
      "colours placed by --order nearest-default: each attribute takes the colour nearest its default colour of "
      "those left");
  return NearestDefaults(colours);
}

// Which attributes keep their default values, said.
void NoteKept(const std::array<int, kAttributes>& source, std::size_t count, const PaletteChoice& choice,
              LoadedPalette& palette) {
  if (count >= kAttributes) return;
  std::string kept;
  std::size_t keptCount = 0;
  for (std::size_t a = 0; a < kAttributes; ++a)
    if (source[a] < 0) {
      kept += (kept.empty() ? "" : ", ") + std::to_string(a);
      ++keptCount;
    }
  if (!choice.nearestDefault)
    palette.notes.push_back(
        Plural(count, "colour", "colours") + "; " +
        (count == kAttributes - 1 ? "attribute 15 keeps" : "attributes " + std::to_string(count) + " to 15 keep") +
        " the default palette's colour values");
  else
    palette.notes.push_back(Plural(count, "colour", "colours") + "; " +
                            (keptCount == 1 ? "attribute " + kept + " keeps" : "attributes " + kept + " keep") +
                            " the default palette's colour values");
}

// Each attribute's colour matched to the nearest colour value, the largest
// error said.
void Match(const std::vector<screen::Rgb>& colours, const std::array<int, kAttributes>& source,
           const PaletteChoice& choice, LoadedPalette& palette) {
  NoteKept(source, colours.size(), choice, palette);
  palette.values = screen::kDefaultPalette;
  std::size_t worst = 0;
  double worstError = 0;
  for (std::size_t a = 0; a < kAttributes; ++a) {
    if (source[a] < 0) continue;
    const ColourMatch match = NearestColourValue(colours[static_cast<std::size_t>(source[a])]);
    palette.values[a] = match.value;
    if (match.error > worstError) {
      worst = a;
      worstError = match.error;
    }
  }
  if (worstError > 0)
    palette.notes.push_back("colours matched to the nearest colour values; the largest colour error is " +
                            OneDecimal(worstError) + " (" + (choice.nearestDefault ? "attribute " : "colour ") +
                            std::to_string(worst) + ", " + HexColour(colours[static_cast<std::size_t>(source[worst])]) +
                            ", became " + ColourValueText(palette.values[worst]) + ")");
}

}  // namespace

Decoded<LoadedPalette> FitColours(const std::vector<screen::Rgb>& given, const PaletteChoice& choice,
                                  const std::string& kind) {
  if (given.empty()) return Refusal{"a " + kind + " without colours"};
  LoadedPalette palette;
  palette.kind = kind;
  std::vector<screen::Rgb> colours = Distinct(given, palette);
  const std::string refusal = TakeSome(colours, choice, palette);
  if (!refusal.empty()) return Refusal{refusal};
  const std::array<int, kAttributes> source = Sources(colours, choice, palette);
  Match(colours, source, choice, palette);
  return palette;
}

}  // namespace convert
