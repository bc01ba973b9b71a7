#include "picture_palette.h"

#include <algorithm>
#include <limits>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace convert {
namespace {

constexpr std::size_t kOutline = 7;

// For each colour of the picture, its squared distance to every colour value
// times the number of its pixels: pixels of one colour are counted once.
std::vector<std::array<float, screen::kColourValueCount>> DistancesOf(const WantedPicture& wanted) {
  std::array<OkLab, screen::kColourValueCount> values{};
  for (int v = 0; v < screen::kColourValueCount; ++v)
    values[static_cast<std::size_t>(v)] =
        OkLabOf(LinearOf(screen::ColourValueToRgb(static_cast<screen::ColourValue>(v))));
  std::map<std::tuple<float, float, float>, int> counts;
  for (const WantedPixel& pixel : wanted)
    if (!pixel.transparent) ++counts[{pixel.colour.r, pixel.colour.g, pixel.colour.b}];
  std::vector<std::array<float, screen::kColourValueCount>> distances;
  for (const auto& [colour, count] : counts) {
    const OkLab lab = OkLabOf({std::get<0>(colour), std::get<1>(colour), std::get<2>(colour)});
    std::array<float, screen::kColourValueCount> row{};
    for (std::size_t v = 0; v < row.size(); ++v) {
      const float d = Distance(lab, values[v]);
      row[v] = static_cast<float>(count) * d * d;
    }
    distances.push_back(row);
  }
  return distances;
}

float Cost(const std::vector<std::array<float, screen::kColourValueCount>>& distances, const std::vector<int>& set) {
  float total = 0;
  for (const auto& row : distances) {
    float nearest = std::numeric_limits<float>::max();
    for (int v : set) nearest = std::min(nearest, row[static_cast<std::size_t>(v)]);
    total += nearest;
  }
  return total;
}

bool Has(const std::vector<int>& set, int value) { return std::find(set.begin(), set.end(), value) != set.end(); }

using Row = std::array<float, screen::kColourValueCount>;

// The search's state: the picture's distances, the values chosen so far
// (the first `fixed` of them stay) and the sum they give.
struct Search {
  std::vector<Row> distances;
  std::vector<int> set;
  std::size_t fixed = 0;
  float cost = 0;
};

// Each pixel's distance to the nearest member but the one at `skip`.
std::vector<float> NearestOf(const Search& search, std::size_t skip) {
  std::vector<float> nearest(search.distances.size(), std::numeric_limits<float>::max());
  for (std::size_t p = 0; p < search.distances.size(); ++p)
    for (std::size_t k = 0; k < search.set.size(); ++k)
      if (k != skip) nearest[p] = std::min(nearest[p], search.distances[p][static_cast<std::size_t>(search.set[k])]);
  return nearest;
}

// The sum when each pixel takes the nearer of `nearest` and value v.
float CostWith(const Search& search, const std::vector<float>& nearest, int v) {
  float total = 0;
  for (std::size_t p = 0; p < search.distances.size(); ++p)
    total += std::min(nearest[p], search.distances[p][static_cast<std::size_t>(v)]);
  return total;
}

// The value outside the set that gives the least sum below `bound` with
// `nearest`, the lowest of equal ones, and that sum; -1 when none does.
int BestAddition(const Search& search, const std::vector<float>& nearest, float bound, float& cost) {
  int best = -1;
  for (int v = 0; v < screen::kColourValueCount; ++v) {
    if (Has(search.set, v)) continue;
    const float c = CostWith(search, nearest, v);
    if (c < bound) {
      best = v;
      bound = c;
    }
  }
  cost = bound;
  return best;
}

// Growing: the value that lowers the sum most while one lowers it at all.
void Grow(Search& search) {
  while (search.set.size() < screen::kAttributeCount) {
    const float bound = search.set.empty() ? std::numeric_limits<float>::max() : search.cost;
    float cost = 0;
    const int best = BestAddition(search, NearestOf(search, search.set.size()), bound, cost);
    if (best < 0) return;
    search.set.push_back(best);
    search.cost = cost;
  }
}

// Swapping, while a swap lowers the sum by more than rounding could.
void Swap(Search& search) {
  for (bool improved = true; improved;) {
    improved = false;
    for (std::size_t m = search.fixed; m < search.set.size(); ++m) {
      const std::vector<float> others = NearestOf(search, m);  // what the pixels have without member m
      for (int v = 0; v < screen::kColourValueCount; ++v) {
        if (Has(search.set, v)) continue;
        const float c = CostWith(search, others, v);
        if (c >= search.cost * (1 - 1e-5f)) continue;
        search.set[m] = v;
        search.cost = c;
        improved = true;
      }
    }
  }
}

// Dropping what no pixel needs: a value taken early that later ones made
// useless.
void DropUnneeded(Search& search) {
  for (std::size_t m = search.set.size(); m-- > search.fixed;) {
    std::vector<int> without;
    for (std::size_t k = 0; k < search.set.size(); ++k)
      if (k != m) without.push_back(search.set[k]);
    if (Cost(search.distances, without) <= search.cost) search.set = without;
  }
}

// The chosen values on the attributes: one that already shows a value keeps
// it, the others go in order to the attributes left.
ShownPalette Placed(const Search& search, const ShownPalette& inForce, const std::vector<std::size_t>& kept) {
  ShownPalette values = inForce;
  std::array<bool, screen::kAttributeCount> taken{};
  std::vector<int> placeless;
  for (std::size_t a : kept) taken[a] = true;
  for (std::size_t m = search.fixed; m < search.set.size(); ++m) {
    bool placed = false;
    for (std::size_t a = 0; a < taken.size() && !placed; ++a)
      if (!taken[a] && inForce[a] == search.set[m]) placed = taken[a] = true;
    if (!placed) placeless.push_back(search.set[m]);
  }
  std::sort(placeless.begin(), placeless.end());
  std::size_t next = 0;
  for (std::size_t a = 0; a < taken.size() && next < placeless.size(); ++a)
    if (!taken[a]) {
      values[a] = static_cast<screen::ColourValue>(placeless[next++]);
      taken[a] = true;
    }
  return values;
}

}  // namespace

ChosenPalette ChoosePalette(const WantedPicture& wanted, const ShownPalette& inForce, bool freeOutline,
                            std::optional<int> transparent) {
  Search search;
  search.distances = DistancesOf(wanted);
  // The attributes that keep their values, which the pixels may take too.
  std::vector<std::size_t> kept;
  if (!freeOutline) kept.push_back(kOutline);
  const bool anyTransparent =
      std::any_of(wanted.begin(), wanted.end(), [](const WantedPixel& pixel) { return pixel.transparent; });
  if (transparent && anyTransparent && static_cast<std::size_t>(*transparent) != kOutline)
    kept.push_back(static_cast<std::size_t>(*transparent));
  for (std::size_t a : kept)
    if (!Has(search.set, inForce[a])) search.set.push_back(inForce[a]);
  search.fixed = search.set.size();
  if (!search.distances.empty()) {
    search.cost = Cost(search.distances, search.set);
    Grow(search);
    Swap(search);
    DropUnneeded(search);
  }
  const bool keptTransparent = kept.size() > (freeOutline ? 0u : 1u);
  return {Placed(search, inForce, kept), static_cast<int>(search.set.size()), keptTransparent};
}

}  // namespace convert
