#include "picture_palette.h"

#include <algorithm>
#include <limits>
#include <map>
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

}  // namespace

ChosenPalette ChoosePalette(const WantedPicture& wanted, const ShownPalette& inForce, bool freeOutline) {
  const auto distances = DistancesOf(wanted);
  std::vector<int> set;
  std::size_t fixed = 0;  // the first members that stay
  if (!freeOutline) {
    set.push_back(inForce[kOutline]);
    fixed = 1;
  }
  using Row = std::array<float, screen::kColourValueCount>;
  // The sum when each pixel takes the nearer of `nearest` and value v.
  const auto costWith = [&](const std::vector<float>& nearest, int v) {
    float total = 0;
    for (std::size_t p = 0; p < distances.size(); ++p)
      total += std::min(nearest[p], distances[p][static_cast<std::size_t>(v)]);
    return total;
  };
  // Each pixel's distance to the nearest member but the one at `skip`.
  const auto nearestOf = [&](std::size_t skip) {
    std::vector<float> nearest(distances.size(), std::numeric_limits<float>::max());
    for (std::size_t p = 0; p < distances.size(); ++p) {
      const Row& row = distances[p];
      for (std::size_t k = 0; k < set.size(); ++k)
        if (k != skip) nearest[p] = std::min(nearest[p], row[static_cast<std::size_t>(set[k])]);
    }
    return nearest;
  };
  float cost = distances.empty() ? 0 : Cost(distances, set);
  // Growing: the value that lowers the sum most, the lowest of equal ones,
  // while one lowers it at all.
  while (set.size() < screen::kAttributeCount && !distances.empty()) {
    const std::vector<float> nearest = nearestOf(set.size());
    int best = -1;
    float bestCost = set.empty() ? std::numeric_limits<float>::max() : cost;
    for (int v = 0; v < screen::kColourValueCount; ++v) {
      if (Has(set, v)) continue;
      const float c = costWith(nearest, v);
      if (c < bestCost) {
        best = v;
        bestCost = c;
      }
    }
    if (best < 0) break;
    set.push_back(best);
    cost = bestCost;
  }
  // Swapping, while a swap lowers the sum by more than rounding could.
  for (bool improved = true; improved && !distances.empty();) {
    improved = false;
    for (std::size_t m = fixed; m < set.size(); ++m) {
      const std::vector<float> others = nearestOf(m);  // what the pixels have without member m
      for (int v = 0; v < screen::kColourValueCount; ++v) {
        if (Has(set, v)) continue;
        const float c = costWith(others, v);
        if (c < cost * (1 - 1e-5f)) {
          set[m] = v;
          cost = c;
          improved = true;
        }
      }
    }
  }
  // Dropping what no pixel needs: a value taken early that later ones made
  // useless.
  for (std::size_t m = set.size(); m-- > fixed;) {
    std::vector<int> without;
    for (std::size_t k = 0; k < set.size(); ++k)
      if (k != m) without.push_back(set[k]);
    if (Cost(distances, without) <= cost) set = without;
  }

  ChosenPalette palette;
  palette.values = inForce;
  palette.chosen = static_cast<int>(set.size());
  std::array<bool, screen::kAttributeCount> taken{};
  std::vector<int> placeless;
  if (!freeOutline) taken[kOutline] = true;
  for (std::size_t m = fixed; m < set.size(); ++m) {
    bool placed = false;
    for (std::size_t a = 0; a < taken.size() && !placed; ++a)
      if (!taken[a] && inForce[a] == set[m]) placed = taken[a] = true;
    if (!placed) placeless.push_back(set[m]);
  }
  std::sort(placeless.begin(), placeless.end());
  std::size_t next = 0;
  for (std::size_t a = 0; a < taken.size() && next < placeless.size(); ++a)
    if (!taken[a]) {
      palette.values[a] = static_cast<screen::ColourValue>(placeless[next++]);
      taken[a] = true;
    }
  return palette;
}

}  // namespace convert
