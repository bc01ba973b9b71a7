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

// Where a side of the picture `size` long starts on a canvas side `canvas`
// long, asked to start at `wanted`: centred when it is no longer than the
// canvas, else covering the canvas.
int Placed(double wanted, int size, int canvas) {
  if (size <= canvas) return (canvas - size) / 2;
  if (!(wanted == wanted)) wanted = 0;  // no number
  return static_cast<int>(std::clamp(std::nearbyint(wanted), static_cast<double>(canvas - size), 0.0));
}

// The stage zoomed, the picture's corner asked for at (x, y) of the canvas.
Stage ZoomedTo(const Stage& stage, double zoom, double x, double y) {
  Stage zoomed = stage;
  zoomed.zoom = std::clamp(zoom == zoom ? zoom : 1.0, 1.0, kMostZoom);
  if (zoomed.zoom < 1.001) zoomed.zoom = 1;  // what is left of zooming out step by step
  // The area a stage this many times larger shows, by the mode's rule.
  const int spaceWidth = static_cast<int>(std::nearbyint(stage.width * zoomed.zoom));
  const int spaceHeight = static_cast<int>(std::nearbyint(stage.height * zoomed.zoom));
  zoomed.area = scaling::ShownArea(stage.mode, spaceWidth, spaceHeight);
  zoomed.area.x = Placed(x, zoomed.area.w, stage.width);
  zoomed.area.y = Placed(y, zoomed.area.h, stage.height);
  return zoomed;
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

Stage Refitted(const Stage& stage, scaling::ScaleMode mode, double width, double height) {
  Stage refitted = StageFor(mode, width, height);
  if (stage.zoom <= 1) return refitted;
  // The share of the picture left of and above the old centre.
  const double across = (stage.width / 2.0 - stage.area.x) / stage.area.w;
  const double down = (stage.height / 2.0 - stage.area.y) / stage.area.h;
  refitted = ZoomedTo(refitted, stage.zoom, 0, 0);
  return ZoomedTo(refitted, stage.zoom, refitted.width / 2.0 - across * refitted.area.w,
                  refitted.height / 2.0 - down * refitted.area.h);
}

Stage Moved(const Stage& stage, double factor, double fromX, double fromY, double toX, double toY) {
  if (!(factor > 0)) factor = 1;
  // The picture point under `from`, as shares of the picture.
  const double across = (fromX - stage.area.x) / stage.area.w;
  const double down = (fromY - stage.area.y) / stage.area.h;
  const Stage zoomed = ZoomedTo(stage, stage.zoom * factor, 0, 0);
  return ZoomedTo(stage, zoomed.zoom, toX - across * zoomed.area.w, toY - down * zoomed.area.h);
}

scaling::PicturePoint ToPicture(const Stage& stage, double x, double y, double shownWidth, double shownHeight) {
  return scaling::SpaceToPicture(stage.area, CanvasPixel(x, shownWidth, stage.width),
                                 CanvasPixel(y, shownHeight, stage.height));
}

}  // namespace host::web
