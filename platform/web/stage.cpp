#include "stage.h"

#include <algorithm>
#include <cmath>

#include "screen/display/display.h"

namespace host::web {
namespace {

constexpr double kLargestScale = 64;  // beyond any screen

std::int16_t Clamped(double position, double shown, int count) {
  if (!(shown > 0)) return 0;
  double cell = std::floor(position * count / shown);
  if (!(cell >= 0)) return 0;  // also a position that is no number
  return static_cast<std::int16_t>(std::min(cell, static_cast<double>(count - 1)));
}

}  // namespace

int StageScale(double spaceWidth, double spaceHeight) {
  double scale = std::min(std::floor(spaceWidth / kShapeWidth), std::floor(spaceHeight / kShapeHeight));
  return scale >= 1 ? static_cast<int>(std::min(scale, kLargestScale)) : 1;
}

PicturePoint ToPicture(double x, double y, double shownWidth, double shownHeight) {
  return {Clamped(x, shownWidth, screen::kPictureWidth), Clamped(y, shownHeight, screen::kPictureHeight)};
}

}  // namespace host::web
