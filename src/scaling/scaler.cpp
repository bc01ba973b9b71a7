#include "scaler.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace scaling {
namespace {

// Mixing two channels of a pixel at once: each sits in 16 bits, where a
// channel times its share (at most 255 * 256) and the rounding fit.
constexpr std::uint32_t kEvenChannels = 0x00FF00FF;
constexpr std::uint32_t kHalf = 0x00800080;

std::uint32_t Mix(std::uint32_t a, std::uint32_t b, std::uint32_t weightOfA) {
  const std::uint32_t weightOfB = kWhole - weightOfA;
  const std::uint32_t even = ((a & kEvenChannels) * weightOfA + (b & kEvenChannels) * weightOfB + kHalf) >> 8;
  const std::uint32_t odd = ((a >> 8) & kEvenChannels) * weightOfA + ((b >> 8) & kEvenChannels) * weightOfB + kHalf;
  return (even & kEvenChannels) | (odd & ~kEvenChannels);
}

// Mixes two runs of pixels channel by channel, in 16-bit steps the compiler
// can do many at a time; the same sums as Mix.
void MixBytes(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t weightOfA, std::size_t count,
              std::uint32_t* out) {
  const auto* first = reinterpret_cast<const std::uint8_t*>(a);
  const auto* second = reinterpret_cast<const std::uint8_t*>(b);
  auto* mixed = reinterpret_cast<std::uint8_t*>(out);
  const auto wa = static_cast<std::uint16_t>(weightOfA), wb = static_cast<std::uint16_t>(kWhole - weightOfA);
  for (std::size_t k = 0; k < count * sizeof(std::uint32_t); ++k)
    mixed[k] = static_cast<std::uint8_t>(static_cast<std::uint16_t>(first[k] * wa + second[k] * wb + 128) >> 8);
}

// Sums of pixels times their shares, which add up to kWhole.
struct Sum {
  std::uint32_t even = kHalf, odd = kHalf;
  void Add(std::uint32_t pixel, std::uint32_t weight) {
    even += (pixel & kEvenChannels) * weight;
    odd += ((pixel >> 8) & kEvenChannels) * weight;
  }
  std::uint32_t Pixel() const { return ((even >> 8) & kEvenChannels) | (odd & ~kEvenChannels); }
};

// The picture pixel under the centre of each screen pixel.
Axis NearestAxis(int size, int pictureSize) {
  Axis axis;
  axis.firstTap.reserve(static_cast<std::size_t>(size) + 1);
  for (int i = 0; i < size; ++i) {
    axis.firstTap.push_back(i);
    const auto source = (2 * static_cast<std::int64_t>(i) + 1) * pictureSize / (2 * static_cast<std::int64_t>(size));
    axis.taps.push_back({static_cast<int>(source), kWhole});
  }
  axis.firstTap.push_back(size);
  return axis;
}

// Each picture pixel covers size / pictureSize screen pixels, its edges
// rounded to 256ths; a screen pixel takes of each picture pixel what it covers.
Axis CoverageAxis(int size, int pictureSize) {
  Axis axis;
  auto edge = [&](int source) {
    const std::int64_t twice = 2 * static_cast<std::int64_t>(source) * size * kWhole;
    return static_cast<int>((twice + pictureSize) / (2 * static_cast<std::int64_t>(pictureSize)));
  };
  int source = 0;
  for (int i = 0; i < size; ++i) {
    axis.firstTap.push_back(static_cast<int>(axis.taps.size()));
    const int begin = i * kWhole, end = begin + kWhole;
    while (edge(source + 1) <= begin) ++source;
    for (int s = source; s < pictureSize && edge(s) < end; ++s) {
      const int weight = std::min(edge(s + 1), end) - std::max(edge(s), begin);
      if (weight > 0) axis.taps.push_back({s, weight});
    }
    axis.mostTaps = std::max(axis.mostTaps, static_cast<int>(axis.taps.size()) - axis.firstTap.back());
  }
  axis.firstTap.push_back(static_cast<int>(axis.taps.size()));
  return axis;
}

// Whether picture rows a and b hold the same attributes in columns
// first..last: their stretched rows are then the same, and so is any mix of
// the two (most neighbouring rows of the editor's screen are alike). Eight
// bytes at a time, where the page's C library compares one at a time.
bool SameColumns(std::span<const screen::Attribute, screen::kPixelCount> picture, int a, int b, int first, int last) {
  const screen::Attribute* one = picture.data() + static_cast<std::size_t>(a) * screen::kPictureWidth;
  const screen::Attribute* other = picture.data() + static_cast<std::size_t>(b) * screen::kPictureWidth;
  std::uint64_t differ = 0;
  int x = first;
  for (; x + 8 <= last + 1; x += 8) {
    std::uint64_t p = 0, q = 0;
    std::memcpy(&p, one + x, sizeof p);
    std::memcpy(&q, other + x, sizeof q);
    differ |= p ^ q;
  }
  for (; x <= last; ++x) differ |= static_cast<std::uint64_t>(one[x] ^ other[x]);
  return differ == 0;
}

int FirstSource(const Axis& axis, int i) {
  return axis.taps[static_cast<std::size_t>(axis.firstTap[static_cast<std::size_t>(i)])].source;
}
int LastSource(const Axis& axis, int i) {
  return axis.taps[static_cast<std::size_t>(axis.firstTap[static_cast<std::size_t>(i) + 1]) - 1].source;
}

// The first and one past the last screen pixel that take anything of
// sources first..last.
std::pair<int, int> PixelsTaking(const Axis& axis, int first, int last) {
  const int size = static_cast<int>(axis.firstTap.size()) - 1;
  int low = 0, high = size;
  while (low < high) {
    const int middle = (low + high) / 2;
    if (LastSource(axis, middle) < first)
      low = middle + 1;
    else
      high = middle;
  }
  int begin = low;
  high = size;
  while (low < high) {
    const int middle = (low + high) / 2;
    if (FirstSource(axis, middle) <= last)
      low = middle + 1;
    else
      high = middle;
  }
  return {begin, low};
}

// The screen pixels of every pair of neighbouring picture pixels at a whole
// factor, by the pair's two attributes: one load and one wide store for two
// picture pixels, instead of 2 * Factor narrow stores. Worth building for a
// long row only.
template <int Factor>
using PairPixels = std::array<std::uint32_t, 2 * Factor>;
template <int Factor>
using PairTable = std::array<PairPixels<Factor>, screen::kAttributeCount * screen::kAttributeCount>;
constexpr int kLeastPairedWidth = 64;

template <int Factor>
void FillPairTable(std::span<const std::uint32_t, screen::kAttributeCount> colours, PairTable<Factor>& table) {
  for (std::size_t first = 0; first < screen::kAttributeCount; ++first) {
    for (std::size_t second = 0; second < screen::kAttributeCount; ++second) {
      PairPixels<Factor>& pixels = table[first * screen::kAttributeCount + second];
      for (int k = 0; k < Factor; ++k) {
        pixels[static_cast<std::size_t>(k)] = colours[first];
        pixels[static_cast<std::size_t>(Factor + k)] = colours[second];
      }
    }
  }
}

template <int Factor>
void StretchRowByPairs(const screen::Attribute* in, const Region& region, const PairTable<Factor>& pairs,
                       std::uint32_t* out) {
  int x = region.left;
  for (; x + 1 <= region.right; x += 2) {
    const std::size_t pair = static_cast<std::size_t>((in[x] & 0x0F) * screen::kAttributeCount + (in[x + 1] & 0x0F));
    std::memcpy(out, pairs[pair].data(), sizeof(PairPixels<Factor>));
    out += 2 * Factor;
  }
  if (x == region.right) {
    std::memcpy(out, pairs[static_cast<std::size_t>((in[x] & 0x0F) * (screen::kAttributeCount + 1))].data(),
                Factor * sizeof(std::uint32_t));
  }
}

// The picture rows stretched across the columns drawn, each once, in a ring
// of rows that stays in the nearest cache: a screen row takes at most
// rows.mostTaps neighbouring picture rows, which never share a place.
class StretchedRows {
 public:
  StretchedRows(const Scaler& scaler, std::span<const screen::Attribute, screen::kPixelCount> picture,
                std::span<const std::uint32_t, screen::kAttributeCount> colours, const Region& region, int firstColumn,
                int endColumn)
      : scaler_(scaler),
        picture_(picture),
        colours_(colours),
        region_(region),
        firstColumn_(firstColumn),
        endColumn_(endColumn),
        width_(static_cast<std::size_t>(endColumn - firstColumn) + 8),
        slots_(static_cast<std::size_t>(scaler.rows.mostTaps)),
        sources_(slots_, -1),
        rows_(slots_ * width_) {
    firstSource_ = FirstSource(scaler.columns, firstColumn);
    lastSource_ = LastSource(scaler.columns, endColumn - 1);
    const int factor = scaler.columns.wholeFactor;
    // The pairs draw a region's columns exactly when each picture column is
    // whole screen columns.
    paired_ = region.right - region.left + 1 >= kLeastPairedWidth && factor >= 1 && factor <= 4 &&
              firstSource_ == region.left && lastSource_ == region.right;
    switch (paired_ ? factor : 0) {
      case 1: FillPairTable<1>(colours, pairs1_); break;
      case 2: FillPairTable<2>(colours, pairs2_); break;
      case 3: FillPairTable<3>(colours, pairs3_); break;
      case 4: FillPairTable<4>(colours, pairs4_); break;
      default: paired_ = false; break;
    }
  }

  const std::uint32_t* Row(int source) {
    const std::size_t slot = static_cast<std::size_t>(source) % slots_;
    std::uint32_t* row = rows_.data() + slot * width_;
    if (sources_[slot] == source) return row;
    sources_[slot] = source;
    for (std::size_t other = 0; other < slots_; ++other) {
      if (other == slot || sources_[other] < 0 || !Same(sources_[other], source)) continue;
      std::memcpy(row, rows_.data() + other * width_, width_ * sizeof(std::uint32_t));
      return row;
    }
    Stretch(source, row);
    return row;
  }

  // Whether two picture rows stretch to the same row.
  bool Same(int a, int b) const { return SameColumns(picture_, a, b, firstSource_, lastSource_); }

 private:
  void Stretch(int source, std::uint32_t* out) {
    const screen::Attribute* in = picture_.data() + static_cast<std::size_t>(source) * screen::kPictureWidth;
    if (paired_) {
      switch (scaler_.columns.wholeFactor) {
        case 1: StretchRowByPairs<1>(in, region_, pairs1_, out); return;
        case 2: StretchRowByPairs<2>(in, region_, pairs2_, out); return;
        case 3: StretchRowByPairs<3>(in, region_, pairs3_, out); return;
        default: StretchRowByPairs<4>(in, region_, pairs4_, out); return;
      }
    }
    for (int x = firstSource_; x <= lastSource_; ++x) rowColours_[static_cast<std::size_t>(x)] = colours_[in[x] & 0x0F];
    const Axis& columns = scaler_.columns;
    for (int column = firstColumn_; column < endColumn_; ++column) {
      const Tap* tap = columns.taps.data() + columns.firstTap[static_cast<std::size_t>(column)];
      const Tap* end = columns.taps.data() + columns.firstTap[static_cast<std::size_t>(column) + 1];
      if (end - tap == 1) {
        *out++ = rowColours_[static_cast<std::size_t>(tap->source)];
      } else if (end - tap == 2) {
        *out++ = Mix(rowColours_[static_cast<std::size_t>(tap[0].source)],
                     rowColours_[static_cast<std::size_t>(tap[1].source)], static_cast<std::uint32_t>(tap[0].weight));
      } else {
        Sum sum;
        for (; tap != end; ++tap)
          sum.Add(rowColours_[static_cast<std::size_t>(tap->source)], static_cast<std::uint32_t>(tap->weight));
        *out++ = sum.Pixel();
      }
    }
  }

  const Scaler& scaler_;
  std::span<const screen::Attribute, screen::kPixelCount> picture_;
  std::span<const std::uint32_t, screen::kAttributeCount> colours_;
  Region region_;
  int firstColumn_, endColumn_, firstSource_ = 0, lastSource_ = 0;
  std::size_t width_, slots_;
  std::vector<int> sources_;
  std::vector<std::uint32_t> rows_;
  std::array<std::uint32_t, screen::kPictureWidth> rowColours_{};
  bool paired_ = false;
  PairTable<1> pairs1_;
  PairTable<2> pairs2_;
  PairTable<3> pairs3_;
  PairTable<4> pairs4_;
};

}  // namespace

Axis AxisFor(ScaleMode mode, int size, int pictureSize) {
  size = std::max(size, 1);
  // Below the picture's own size, each screen pixel takes all it covers in
  // every mode, so that no line is lost.
  const bool nearest = mode == ScaleMode::Nearest && size >= pictureSize;
  Axis axis = nearest ? NearestAxis(size, pictureSize) : CoverageAxis(size, pictureSize);
  axis.wholeFactor = size % pictureSize == 0 ? size / pictureSize : 0;
  return axis;
}

Scaler ScalerFor(ScaleMode mode, const Area& area) {
  return {area, AxisFor(mode, area.w, screen::kPictureWidth), AxisFor(mode, area.h, screen::kPictureHeight)};
}

namespace {

// A screen row mixing two stretched rows, `weight` of the first. Most
// neighbouring rows of the editor's screen are alike: their screen rows mix
// only where they differ, in runs of whole blocks.
void MixTwoRows(const std::uint32_t* a, const std::uint32_t* b, std::uint32_t weight, std::size_t width,
                std::uint32_t* out) {
  constexpr std::size_t kBlock = 16;
  std::size_t i = 0;
  for (; i + kBlock <= width; i += kBlock) {
    if (std::memcmp(a + i, b + i, kBlock * sizeof(std::uint32_t)) == 0) {
      std::memcpy(out + i, a + i, kBlock * sizeof(std::uint32_t));
      continue;
    }
    MixBytes(a + i, b + i, weight, kBlock, out + i);
  }
  MixBytes(a + i, b + i, weight, width - i, out + i);
}

// Draws the area's columns firstColumn..endColumn - 1 of its rows
// firstRow..endRow - 1 (counted from the area's corner), which take
// something of the region.
SpaceRect DrawPart(const Canvas& canvas, const Scaler& scaler,
                   std::span<const screen::Attribute, screen::kPixelCount> picture,
                   std::span<const std::uint32_t, screen::kAttributeCount> colours, const Region& region,
                   int firstColumn, int endColumn, int firstRow, int endRow) {
  const SpaceRect drawn{scaler.area.x + firstColumn, scaler.area.y + firstRow, endColumn - firstColumn,
                        endRow - firstRow};
  if (drawn.w <= 0 || drawn.h <= 0) return {};
  // Heap-allocated: the pair tables are large for a stack.
  auto stretched = std::make_unique<StretchedRows>(scaler, picture, colours, region, firstColumn, endColumn);
  const std::size_t width = static_cast<std::size_t>(drawn.w);
  const Axis& rows = scaler.rows;
  for (int row = firstRow; row < endRow; ++row) {
    std::uint32_t* out = canvas.pixels +
                         static_cast<std::size_t>(scaler.area.y + row) * static_cast<std::size_t>(canvas.pitch) +
                         static_cast<std::size_t>(drawn.x);
    const Tap* tap = rows.taps.data() + rows.firstTap[static_cast<std::size_t>(row)];
    const Tap* end = rows.taps.data() + rows.firstTap[static_cast<std::size_t>(row) + 1];
    if (end - tap == 1 || (end - tap == 2 && stretched->Same(tap[0].source, tap[1].source))) {
      std::memcpy(out, stretched->Row(tap->source), width * sizeof(std::uint32_t));
    } else if (end - tap == 2) {
      MixTwoRows(stretched->Row(tap[0].source), stretched->Row(tap[1].source),
                 static_cast<std::uint32_t>(tap[0].weight), width, out);
    } else {
      const int count = static_cast<int>(end - tap);
      std::vector<const std::uint32_t*> sources(static_cast<std::size_t>(count));
      for (int k = 0; k < count; ++k) sources[static_cast<std::size_t>(k)] = stretched->Row(tap[k].source);
      for (std::size_t i = 0; i < width; ++i) {
        Sum sum;
        for (int k = 0; k < count; ++k)
          sum.Add(sources[static_cast<std::size_t>(k)][i], static_cast<std::uint32_t>(tap[k].weight));
        out[i] = sum.Pixel();
      }
    }
  }
  return drawn;
}

}  // namespace

SpaceRect DrawRegion(const Canvas& canvas, const Scaler& scaler,
                     std::span<const screen::Attribute, screen::kPixelCount> picture,
                     std::span<const std::uint32_t, screen::kAttributeCount> colours, const Region& region) {
  const auto [firstColumn, endColumn] = PixelsTaking(scaler.columns, region.left, region.right);
  const auto [firstRow, endRow] = PixelsTaking(scaler.rows, region.top, region.bottom);
  return DrawPart(canvas, scaler, picture, colours, region, firstColumn, endColumn, firstRow, endRow);
}

SpaceRect DrawRegionInView(const Canvas& canvas, const Scaler& scaler,
                           std::span<const screen::Attribute, screen::kPixelCount> picture,
                           std::span<const std::uint32_t, screen::kAttributeCount> colours, const Region& region) {
  const auto [firstColumn, endColumn] = PixelsTaking(scaler.columns, region.left, region.right);
  const auto [firstRow, endRow] = PixelsTaking(scaler.rows, region.top, region.bottom);
  const Area& area = scaler.area;
  return DrawPart(canvas, scaler, picture, colours, region, std::max(firstColumn, -area.x),
                  std::min(endColumn, canvas.width - area.x), std::max(firstRow, -area.y),
                  std::min(endRow, canvas.height - area.y));
}

}  // namespace scaling
