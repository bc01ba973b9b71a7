#include "presentation.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace host::window {
namespace {

// Floor division, so that points left of or above the area stay outside it.
std::int64_t FloorDivide(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

// The picture pixel under the centre of the window pixel `offset` places into
// an area `size` pixels long: the same rule for drawing and for the mouse.
std::int64_t SourceOf(int offset, int size, int pictureSize) {
  return FloorDivide((2 * static_cast<std::int64_t>(offset) + 1) * pictureSize, 2 * static_cast<std::int64_t>(size));
}

std::int16_t Clamp(std::int64_t value, int highest) {
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, 0, highest));
}

std::vector<int> SourcesAlong(int size, int pictureSize) {
  std::vector<int> sources(static_cast<std::size_t>(size));
  for (int i = 0; i < size; ++i) sources[static_cast<std::size_t>(i)] = static_cast<int>(SourceOf(i, size, pictureSize));
  return sources;
}

// The first and one past the last area offset that show sources first..last.
std::pair<int, int> OffsetsShowing(const std::vector<int>& sources, int first, int last) {
  auto begin = std::lower_bound(sources.begin(), sources.end(), first);
  auto end = std::upper_bound(begin, sources.end(), last);
  return {static_cast<int>(begin - sources.begin()), static_cast<int>(end - sources.begin())};
}

// One picture row stretched to `Scale` window pixels a picture pixel; a
// Scale of 0 takes the scale at run time. The fixed scales let the compiler
// unroll the stores.
template <int Scale>
void StretchRow(const screen::Attribute* in, const Region& region,
                std::span<const std::uint32_t, screen::kAttributeCount> colours, std::uint32_t* out,
                int scale = Scale) {
  for (int x = region.left; x <= region.right; ++x) {
    const std::uint32_t colour = colours[in[x] & 0x0F];
    for (int k = 0; k < (Scale > 0 ? Scale : scale); ++k) *out++ = colour;
  }
}

// The window pixels of every pair of neighbouring picture pixels at a whole
// scale, by the pair's two attributes: one load and one wide store for two
// picture pixels, instead of 2 * Scale narrow stores. Worth building for a
// long row only.
template <int Scale>
using PairPixels = std::array<std::uint32_t, 2 * Scale>;
constexpr int kLeastPairedWidth = 64;

template <int Scale>
std::array<PairPixels<Scale>, screen::kAttributeCount * screen::kAttributeCount> PairTable(
    std::span<const std::uint32_t, screen::kAttributeCount> colours) {
  std::array<PairPixels<Scale>, screen::kAttributeCount * screen::kAttributeCount> table{};
  for (std::size_t first = 0; first < screen::kAttributeCount; ++first) {
    for (std::size_t second = 0; second < screen::kAttributeCount; ++second) {
      PairPixels<Scale>& pixels = table[first * screen::kAttributeCount + second];
      for (int k = 0; k < Scale; ++k) {
        pixels[static_cast<std::size_t>(k)] = colours[first];
        pixels[static_cast<std::size_t>(Scale + k)] = colours[second];
      }
    }
  }
  return table;
}

template <int Scale>
void StretchRowByPairs(const screen::Attribute* in, const Region& region,
                       const std::array<PairPixels<Scale>, screen::kAttributeCount * screen::kAttributeCount>& pairs,
                       std::uint32_t* out) {
  int x = region.left;
  for (; x + 1 <= region.right; x += 2) {
    const std::size_t pair = static_cast<std::size_t>((in[x] & 0x0F) * screen::kAttributeCount + (in[x + 1] & 0x0F));
    std::memcpy(out, pairs[pair].data(), sizeof(PairPixels<Scale>));
    out += 2 * Scale;
  }
  if (x == region.right) {
    std::memcpy(out, pairs[static_cast<std::size_t>((in[x] & 0x0F) * (screen::kAttributeCount + 1))].data(),
                Scale * sizeof(std::uint32_t));
  }
}

// Draws the window rows firstRow..endRow - 1 at a whole scale, each picture
// row stretched once and the window rows after it that show the same picture
// row copied from the first.
template <int Scale>
void DrawRowsByPairs(std::span<const screen::Attribute, screen::kPixelCount> picture, const Stretch& stretch,
                     std::span<const std::uint32_t, screen::kAttributeCount> colours, const Region& region,
                     int firstRow, int endRow, std::size_t rowBytes, auto rowPixels) {
  const auto pairs = PairTable<Scale>(colours);
  // Stretched in a row of its own, which stays in the nearest cache, then
  // copied to each window row: the canvas is only written, in long runs.
  std::vector<std::uint32_t> stretched(rowBytes / sizeof(std::uint32_t) + 2 * Scale);
  int lastSource = -1;
  for (int row = firstRow; row < endRow; ++row) {
    const int source = stretch.rowOf[static_cast<std::size_t>(row)];
    if (source != lastSource) {
      StretchRowByPairs<Scale>(picture.data() + static_cast<std::size_t>(source) * screen::kPictureWidth, region,
                               pairs, stretched.data());
      lastSource = source;
    }
    std::memcpy(rowPixels(row), stretched.data(), rowBytes);
  }
}

}  // namespace

Area PictureArea(int windowWidth, int windowHeight) {
  int width = std::max(windowWidth, 1), height = std::max(windowHeight, 1);
  Area area;
  if (static_cast<std::int64_t>(width) * kShapeHeight <= static_cast<std::int64_t>(height) * kShapeWidth) {
    area.w = width;
    area.h = std::max(1, static_cast<int>(static_cast<std::int64_t>(width) * kShapeHeight / kShapeWidth));
  } else {
    area.h = height;
    area.w = std::max(1, static_cast<int>(static_cast<std::int64_t>(height) * kShapeWidth / kShapeHeight));
  }
  area.x = (width - area.w) / 2;
  area.y = (height - area.h) / 2;
  return area;
}

PicturePoint WindowToPicture(const Area& area, int windowX, int windowY) {
  std::int64_t x = SourceOf(windowX - area.x, area.w, screen::kPictureWidth);
  std::int64_t y = SourceOf(windowY - area.y, area.h, screen::kPictureHeight);
  return {Clamp(x, screen::kPictureWidth - 1), Clamp(y, screen::kPictureHeight - 1)};
}

int WindowScale(int screenWidth, int screenHeight) {
  return std::max(1, std::min(screenWidth / kShapeWidth, screenHeight / kShapeHeight));
}

std::uint32_t PackedRgb(screen::ColourValue value) {
  screen::Rgb rgb = screen::ColourValueToRgb(value);
  return (static_cast<std::uint32_t>(rgb.r) << 16) | (static_cast<std::uint32_t>(rgb.g) << 8) | rgb.b;
}

namespace {

// Which pixels of a row look different in the two pictures, by one rule or
// the other: the first for two pictures with the same attributes.
struct RowDiffers {
  const Shown& before;
  const Shown& after;
  std::array<bool, screen::kAttributeCount> recoloured{};  // by attribute
  bool samePicture = false;

  bool At(const screen::Attribute* a, const screen::Attribute* b, int x) const {
    if (samePicture) return recoloured[a[x] & 0x0F];
    return before.colours[a[x] & 0x0F] != after.colours[b[x] & 0x0F];
  }
};

}  // namespace

// The bounding box needs each row's pixels only where they could widen it:
// the top and bottom rows are found from either end, and the rows between
// are searched only outside the columns already in the box. A recoloured
// attribute that reaches both sides of the picture (the outline) leaves
// almost nothing to search.
std::optional<Region> ChangedRegion(const Shown& before, const Shown& after) {
  constexpr std::size_t kRow = screen::kPictureWidth;
  constexpr int kLastX = screen::kPictureWidth - 1;
  RowDiffers differs{before, after};
  const bool sameColours = std::equal(before.colours.begin(), before.colours.end(), after.colours.begin());
  differs.samePicture = std::equal(before.picture.begin(), before.picture.end(), after.picture.begin());
  if (differs.samePicture && sameColours) return std::nullopt;
  for (std::size_t a = 0; a < differs.recoloured.size(); ++a)
    differs.recoloured[a] = before.colours[a] != after.colours[a];

  auto rowOf = [](const Shown& shown, int y) { return shown.picture.data() + static_cast<std::size_t>(y) * kRow; };
  // Widens the box by the differing pixels of row y outside its columns;
  // false when the row has none there.
  auto widen = [&](Region& box, int y) {
    const screen::Attribute* a = rowOf(before, y);
    const screen::Attribute* b = rowOf(after, y);
    if (sameColours && std::memcmp(a, b, kRow) == 0) return false;
    bool found = false;
    for (int x = 0; x < box.left; ++x) {
      if (differs.At(a, b, x)) {
        box.left = x;
        found = true;
        break;
      }
    }
    for (int x = kLastX; x > box.right; --x) {
      if (differs.At(a, b, x)) {
        box.right = x;
        found = true;
        break;
      }
    }
    return found;
  };

  // An empty box: left past the right end, so the first row searches all.
  Region box{screen::kPictureWidth, 0, -1, 0};
  int top = 0;
  while (top < screen::kPictureHeight && !widen(box, top)) ++top;
  if (top == screen::kPictureHeight) return std::nullopt;
  auto anyDiffers = [&](int y) {
    const screen::Attribute* a = rowOf(before, y);
    const screen::Attribute* b = rowOf(after, y);
    if (sameColours && std::memcmp(a, b, kRow) == 0) return false;
    for (int x = 0; x <= kLastX; ++x) {
      if (differs.At(a, b, x)) return true;
    }
    return false;
  };
  int bottom = screen::kPictureHeight - 1;
  while (bottom > top && !anyDiffers(bottom)) --bottom;
  for (int y = top + 1; y <= bottom; ++y) widen(box, y);
  box.top = top;
  box.bottom = bottom;
  return box;
}

Stretch StretchFor(const Area& area) {
  return Stretch{area, SourcesAlong(area.w, screen::kPictureWidth), SourcesAlong(area.h, screen::kPictureHeight)};
}

WindowRect DrawRegion(const Canvas& canvas, const Stretch& stretch,
                      std::span<const screen::Attribute, screen::kPixelCount> picture,
                      std::span<const std::uint32_t, screen::kAttributeCount> colours, const Region& region) {
  auto [firstColumn, endColumn] = OffsetsShowing(stretch.columnOf, region.left, region.right);
  auto [firstRow, endRow] = OffsetsShowing(stretch.rowOf, region.top, region.bottom);
  WindowRect drawn{stretch.area.x + firstColumn, stretch.area.y + firstRow, endColumn - firstColumn, endRow - firstRow};
  if (drawn.w <= 0 || drawn.h <= 0) return {};
  auto rowPixels = [&](int row) {
    return canvas.pixels + static_cast<std::size_t>(stretch.area.y + row) * static_cast<std::size_t>(canvas.pitch) +
           static_cast<std::size_t>(drawn.x);
  };
  std::array<std::uint32_t, screen::kPictureWidth> rowColours{};
  // The window sizes the editor opens at are whole multiples of the picture's width.
  const int wholeScale = stretch.area.w % screen::kPictureWidth == 0 ? stretch.area.w / screen::kPictureWidth : 0;
  if (region.right - region.left + 1 >= kLeastPairedWidth) {
    const std::size_t rowBytes = static_cast<std::size_t>(drawn.w) * sizeof(std::uint32_t);
    switch (wholeScale) {
      case 1: DrawRowsByPairs<1>(picture, stretch, colours, region, firstRow, endRow, rowBytes, rowPixels); return drawn;
      case 2: DrawRowsByPairs<2>(picture, stretch, colours, region, firstRow, endRow, rowBytes, rowPixels); return drawn;
      case 3: DrawRowsByPairs<3>(picture, stretch, colours, region, firstRow, endRow, rowBytes, rowPixels); return drawn;
      case 4: DrawRowsByPairs<4>(picture, stretch, colours, region, firstRow, endRow, rowBytes, rowPixels); return drawn;
      default: break;
    }
  }
  int lastSource = -1;
  for (int row = firstRow; row < endRow; ++row) {
    int source = stretch.rowOf[static_cast<std::size_t>(row)];
    std::uint32_t* out = rowPixels(row);
    if (source == lastSource) {
      // A picture row stretched over several window rows is drawn once.
      std::memcpy(out, rowPixels(row - 1), static_cast<std::size_t>(drawn.w) * sizeof(std::uint32_t));
      continue;
    }
    const screen::Attribute* in = picture.data() + static_cast<std::size_t>(source) * screen::kPictureWidth;
    if (wholeScale > 0) {
      // Each picture pixel is wholeScale window pixels wide: no table needed.
      switch (wholeScale) {
        case 1: StretchRow<1>(in, region, colours, out); break;
        case 2: StretchRow<2>(in, region, colours, out); break;
        case 3: StretchRow<3>(in, region, colours, out); break;
        default: StretchRow<0>(in, region, colours, out, wholeScale); break;
      }
    } else {
      // The row's colours first, then stretched across.
      for (int x = region.left; x <= region.right; ++x)
        rowColours[static_cast<std::size_t>(x)] = colours[in[x] & 0x0F];
      const int* columnOf = stretch.columnOf.data();
      for (int column = firstColumn; column < endColumn; ++column)
        *out++ = rowColours[static_cast<std::size_t>(columnOf[column])];
    }
    lastSource = source;
  }
  return drawn;
}

std::vector<WindowRect> LetterboxBars(int windowWidth, int windowHeight, const Area& area) {
  std::vector<WindowRect> bars;
  auto add = [&bars](WindowRect bar) {
    if (bar.w > 0 && bar.h > 0) bars.push_back(bar);
  };
  add({0, 0, windowWidth, area.y});
  add({0, area.y + area.h, windowWidth, windowHeight - area.y - area.h});
  add({0, area.y, area.x, area.h});
  add({area.x + area.w, area.y, windowWidth - area.x - area.w, area.h});
  return bars;
}

}  // namespace host::window
