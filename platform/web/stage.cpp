#include "stage.h"

#include <algorithm>
#include <cmath>

namespace host::web {
namespace {

int Side(double size, int otherwise) {
  if (!(size >= 0)) return otherwise;  // also a size that is no number
  return static_cast<int>(std::clamp(std::nearbyint(size), 1.0, static_cast<double>(kLargestSide)));
}

// A position on the shown canvas as a canvas pixel.
int CanvasPixel(double position, double shown, int pixels) {
  if (!(shown > 0)) return 0;
  const double pixel = std::floor(position * pixels / shown);
  if (!(pixel >= -kLargestSide)) return -kLargestSide;  // also a position that is no number
  return static_cast<int>(std::min(pixel, 2.0 * kLargestSide));
}

}  // namespace

Stage StageFor(scaling::ScaleMode mode, double width, double height) {
  Stage stage;
  stage.width = Side(width, scaling::kShapeWidth);
  stage.height = Side(height, scaling::kShapeHeight);
  stage.mode = mode;
  stage.area = scaling::ShownArea(mode, stage.width, stage.height);
  return stage;
}

scaling::PicturePoint ToPicture(const Stage& stage, double x, double y, double shownWidth, double shownHeight) {
  return scaling::SpaceToPicture(stage.area, CanvasPixel(x, shownWidth, stage.width),
                                 CanvasPixel(y, shownHeight, stage.height));
}

}  // namespace host::web
