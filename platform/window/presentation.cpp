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

std::optional<Region> ChangedRegion(const Shown& before, const Shown& after) {
  constexpr std::size_t kRow = screen::kPictureWidth;
  bool sameColours = std::equal(before.colours.begin(), before.colours.end(), after.colours.begin());
  auto differs = [&](const screen::Attribute* a, const screen::Attribute* b, int x) {
    return before.colours[a[x] & 0x0F] != after.colours[b[x] & 0x0F];
  };
  std::optional<Region> changed;
  for (int y = 0; y < screen::kPictureHeight; ++y) {
    const screen::Attribute* a = before.picture.data() + static_cast<std::size_t>(y) * kRow;
    const screen::Attribute* b = after.picture.data() + static_cast<std::size_t>(y) * kRow;
    if (sameColours && std::memcmp(a, b, kRow) == 0) continue;
    int left = 0, right = screen::kPictureWidth - 1;
    while (left <= right && !differs(a, b, left)) ++left;
    if (left > right) continue;  // other attributes, the same colours
    while (!differs(a, b, right)) --right;
    if (!changed) {
      changed = Region{left, y, right, y};
    } else {
      changed->left = std::min(changed->left, left);
      changed->right = std::max(changed->right, right);
      changed->bottom = y;
    }
  }
  return changed;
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
