/*
 * Brings pictures to 20 by 20 in three ways: by the commonest pixel of each block, by averaging
 * areas, or by cutting out a part. BlockMajority and Crop copy existing pixels together with their
 * indices, so the result can still be read by index; AreaAverage makes new colours and has none.
 * Sizes, scale and crop position are not checked here, so the caller must have settled them and
 * the pixel vector must be full.
 */
#include "resample.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace convert {
namespace {

constexpr int kPixels = kImageSide * kImageSide;

// Packs a pixel into one number that can be compared and sorted: a marker at bit 40, then red,
// green, blue, alpha and index, a byte each. Red 1, green 2, blue 3, alpha 255 and index 4 give
// 0x1010203FF04. The index keeps palette entries of equal colour apart, and no visible pixel can
// share the 0 of the transparent ones.
std::uint64_t KeyOf(const PngImage& picture, std::size_t i) {
  const Rgba& p = picture.pixels[i];
  if (p.a == 0) return 0;  // every transparent pixel alike
  const std::uint64_t index = picture.indexed ? picture.indices[i] : 0;
  return (std::uint64_t{1} << 40) | (std::uint64_t{p.r} << 32) | (std::uint64_t{p.g} << 24) |
         (std::uint64_t{p.b} << 16) | (std::uint64_t{p.a} << 8) | index;
}

// Which output pixels along one side a source pixel covers, and by how much:
// sides measured in twentieths of a source pixel, so that a source pixel is
// 20 long and an output pixel `side` long.
struct Share {
  int output;
  float weight;
};

// Integer lengths keep the overlaps exact, and the weights reaching one output pixel add up to 1.
// With side 30, source pixel 1 spans 20 to 40 and output pixels are 30 long: it gives 10/30 to
// output 0 and 10/30 to output 1, and source pixel 0 gives output 0 the other 20/30. A side below
// 20 works too, one source pixel then reaching several outputs.
std::vector<std::vector<Share>> SharesAlong(int side) {
  std::vector<std::vector<Share>> shares(static_cast<std::size_t>(side));
  for (int s = 0; s < side; ++s) {
    const int from = s * kImageSide, to = from + kImageSide;
    for (int o = from / side; o < kImageSide && o * side < to; ++o) {
      const int overlap = std::min(to, (o + 1) * side) - std::max(from, o * side);
      if (overlap > 0)
        shares[static_cast<std::size_t>(s)].push_back({o, static_cast<float>(overlap) / static_cast<float>(side)});
    }
  }
  return shares;
}

struct Sum {
  // The colours are sums already multiplied by alpha, and cover is the sum of the alpha itself;
  // dividing by it at the end restores the colour.
  float r = 0, g = 0, b = 0, cover = 0;
};

// The pixel that stands for the block whose top left is `corner`: the first
// in reading order of its most common colour. `keys` is room for the
// block's keys; `mixed` gets whether the block holds more than one.
std::size_t MajorityOf(const PngImage& picture, int scale, int bx, int by,
                       std::vector<std::pair<std::uint64_t, std::size_t>>& keys, bool& mixed) {
  const auto at = [&](int x, int y) { return static_cast<std::size_t>(y) * picture.width + x; };
  const std::size_t corner = at(bx * scale, by * scale);
  const std::uint64_t cornerKey = KeyOf(picture, corner);
  keys.clear();
  mixed = false;
  for (int y = by * scale; y < (by + 1) * scale; ++y)
    for (int x = bx * scale; x < (bx + 1) * scale; ++x) {
      const std::size_t i = at(x, y);
      const std::uint64_t key = KeyOf(picture, i);
      mixed = mixed || key != cornerKey;
      keys.push_back({key, i});  // key, then the pixel's place in reading order
    }
  // A uniform block needs no sorting.
  if (!mixed) return corner;
  std::sort(keys.begin(), keys.end());
  std::size_t chosen = corner, bestCount = 0;
  for (std::size_t run = 0; run < keys.size();) {
    std::size_t end = run;
    while (end < keys.size() && keys[end].first == keys[run].first) ++end;
    // Places grow in reading order, and a key's run is sorted by them:
    // keys[run] is the key's first pixel in the block.
    const std::size_t count = end - run, first = keys[run].second;
    // A tie goes to the colour seen first: in a 2 by 2 block reading A B B A both have two pixels,
    // and A's first comes earlier.
    if (count > bestCount || (count == bestCount && first < chosen)) {
      bestCount = count;
      chosen = first;
    }
    run = end;
  }
  return chosen;
}

}  // namespace

// Needs a square picture of side 20 times `scale`. At scale 1 each block is one pixel, so none can
// be mixed and the picture is returned unchanged.
PngImage BlockMajority(const PngImage& picture, int scale, int& mixedBlocks) {
  mixedBlocks = 0;
  if (scale == 1) return picture;
  PngImage small = picture;
  small.width = small.height = kImageSide;
  small.pixels.assign(kPixels, {});
  if (picture.indexed) small.indices.assign(kPixels, 0);
  // Shared by all blocks, so its storage is reused and not allocated 400 times.
  std::vector<std::pair<std::uint64_t, std::size_t>> keys;
  for (int by = 0; by < kImageSide; ++by)
    for (int bx = 0; bx < kImageSide; ++bx) {
      bool mixed = false;
      const std::size_t chosen = MajorityOf(picture, scale, bx, by, keys, mixed);
      mixedBlocks += mixed ? 1 : 0;
      const std::size_t i = static_cast<std::size_t>(by) * kImageSide + bx;
      small.pixels[i] = picture.pixels[chosen];
      if (picture.indexed) small.indices[i] = picture.indices[chosen];
    }
  return small;
}

// Averages in two steps: each source row is first gathered into 20 sums across, and these are then
// spread over the output rows it touches. The two weights multiply to the share of the area.
WantedPicture AreaAverage(const PngImage& picture) {
  const std::vector<std::vector<Share>> across = SharesAlong(picture.width), down = SharesAlong(picture.height);
  std::array<Sum, kPixels> sums{};
  std::array<Sum, kImageSide> row{};
  std::array<float, 256> linear{};
  // Only 256 byte values exist, so each is converted once and not for every pixel.
  for (int i = 0; i < 256; ++i) linear[static_cast<std::size_t>(i)] = LinearOfSrgb(static_cast<std::uint8_t>(i));
  const Rgba* pixel = picture.pixels.data();
  for (int y = 0; y < picture.height; ++y) {
    row.fill({});
    for (int x = 0; x < picture.width; ++x, ++pixel) {
      // Adds neither colour nor cover, so the RGB stored under a transparent pixel cannot tint its
      // neighbours. The pointer still advances, as the loop header moves it.
      if (pixel->a == 0) continue;
      const float cover = static_cast<float>(pixel->a) / 255.0f;
      const float r = linear[pixel->r] * cover, g = linear[pixel->g] * cover, b = linear[pixel->b] * cover;
      for (const Share& share : across[static_cast<std::size_t>(x)]) {
        Sum& sum = row[static_cast<std::size_t>(share.output)];
        sum.r += r * share.weight;
        sum.g += g * share.weight;
        sum.b += b * share.weight;
        sum.cover += cover * share.weight;
      }
    }
    for (const Share& share : down[static_cast<std::size_t>(y)])
      for (int o = 0; o < kImageSide; ++o) {
        Sum& sum = sums[static_cast<std::size_t>(share.output * kImageSide + o)];
        const Sum& part = row[static_cast<std::size_t>(o)];
        sum.r += part.r * share.weight;
        sum.g += part.g * share.weight;
        sum.b += part.b * share.weight;
        sum.cover += part.cover * share.weight;
      }
  }
  WantedPicture wanted{};
  for (std::size_t i = 0; i < sums.size(); ++i) {
    const Sum& sum = sums[i];
    // Less than half covered becomes transparent, which also keeps the division below away from
    // zero. An area half opaque red and half transparent has cover 0.5 and red 0.5, so it stays
    // visible as full red, not darkened.
    if (sum.cover < 0.5f) {
      wanted[i].transparent = true;
      continue;
    }
    // Rounding in the float sums can carry a quotient slightly past 1.
    const auto unit = [](float value) { return std::clamp(value, 0.0f, 1.0f); };
    wanted[i].colour = {unit(sum.r / sum.cover), unit(sum.g / sum.cover), unit(sum.b / sum.cover)};
  }
  return wanted;
}

// The 20 by 20 part must lie inside the picture. Header fields and palette come along with the
// copy, and the indices are cut at the same offsets as the pixels.
PngImage Crop(const PngImage& picture, int x, int y) {
  PngImage part = picture;
  part.width = part.height = kImageSide;
  part.pixels.clear();
  part.indices.clear();
  for (int row = y; row < y + kImageSide; ++row) {
    const std::size_t from = static_cast<std::size_t>(row) * picture.width + x;
    part.pixels.insert(part.pixels.end(), picture.pixels.begin() + from, picture.pixels.begin() + from + kImageSide);
    if (picture.indexed)
      part.indices.insert(part.indices.end(), picture.indices.begin() + from,
                          picture.indices.begin() + from + kImageSide);
  }
  return part;
}

}  // namespace convert
