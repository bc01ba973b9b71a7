#include "shown_area.h"

#include <algorithm>

#include "screen/display/display.h"

namespace scaling {
namespace {

// Floor division, so that points left of or above the area stay outside it.
std::int64_t FloorDivide(std::int64_t a, std::int64_t b) {
  std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

std::int16_t Clamp(std::int64_t value, int highest) {
  return static_cast<std::int16_t>(std::clamp<std::int64_t>(value, 0, highest));
}

// How far a shape of width p by height q (in the picture's pixels times
// whole factors) is from 4:3, as a fraction top / bottom >= 1 of the larger
// side of the comparison over the smaller: 640 fx / 350 fy against 4 / 3.
struct ShapeError {
  std::int64_t top, bottom;
  bool operator<(const ShapeError& other) const { return top * other.bottom < other.top * bottom; }
  bool operator==(const ShapeError& other) const { return top * other.bottom == other.top * bottom; }
};

ShapeError ShapeErrorOf(int fx, int fy) {
  const std::int64_t wide = static_cast<std::int64_t>(screen::kPictureWidth) * fx * kShapeHeight;
  const std::int64_t tall = static_cast<std::int64_t>(screen::kPictureHeight) * fy * kShapeWidth;
  return {std::max(wide, tall), std::min(wide, tall)};
}

Area Centred(int width, int height, int w, int h) { return {(width - w) / 2, (height - h) / 2, w, h}; }

}  // namespace

Area FourByThreeArea(int spaceWidth, int spaceHeight) {
  int width = std::max(spaceWidth, 1), height = std::max(spaceHeight, 1);
  int w = 0, h = 0;
  if (static_cast<std::int64_t>(width) * kShapeHeight <= static_cast<std::int64_t>(height) * kShapeWidth) {
    w = width;
    h = std::max(1, static_cast<int>(static_cast<std::int64_t>(width) * kShapeHeight / kShapeWidth));
  } else {
    h = height;
    w = std::max(1, static_cast<int>(static_cast<std::int64_t>(height) * kShapeWidth / kShapeHeight));
  }
  return Centred(width, height, w, h);
}

Area ShownArea(ScaleMode mode, int spaceWidth, int spaceHeight) {
  const int mostX = spaceWidth / screen::kPictureWidth, mostY = spaceHeight / screen::kPictureHeight;
  if (mode != ScaleMode::PixelPerfect || mostX < 1 || mostY < 1) return FourByThreeArea(spaceWidth, spaceHeight);
  int bestX = 1, bestY = 1;
  for (int fx = 1; fx <= mostX; ++fx) {
    for (int fy = 1; fy <= mostY; ++fy) {
      const ShapeError error = ShapeErrorOf(fx, fy), best = ShapeErrorOf(bestX, bestY);
      if (error < best || (error == best && fx * fy > bestX * bestY)) {
        bestX = fx;
        bestY = fy;
      }
    }
  }
  return Centred(spaceWidth, spaceHeight, screen::kPictureWidth * bestX, screen::kPictureHeight * bestY);
}

PicturePoint SpaceToPicture(const Area& area, int spaceX, int spaceY) {
  // The picture pixel under the centre of the screen pixel: (2 offset + 1) / 2
  // screen pixels into an area that shows the picture's pixels over its size.
  auto sourceOf = [](int offset, int size, int pictureSize) {
    return FloorDivide((2 * static_cast<std::int64_t>(offset) + 1) * pictureSize, 2 * static_cast<std::int64_t>(size));
  };
  return {Clamp(sourceOf(spaceX - area.x, area.w, screen::kPictureWidth), screen::kPictureWidth - 1),
          Clamp(sourceOf(spaceY - area.y, area.h, screen::kPictureHeight), screen::kPictureHeight - 1)};
}

std::vector<SpaceRect> BorderBars(int spaceWidth, int spaceHeight, const Area& area) {
  std::vector<SpaceRect> bars;
  auto add = [&bars](SpaceRect bar) {
    if (bar.w > 0 && bar.h > 0) bars.push_back(bar);
  };
  add({0, 0, spaceWidth, area.y});
  add({0, area.y + area.h, spaceWidth, spaceHeight - area.y - area.h});
  add({0, area.y, area.x, area.h});
  add({area.x + area.w, area.y, spaceWidth - area.x - area.w, area.h});
  return bars;
}

}  // namespace scaling
