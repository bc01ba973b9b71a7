// Where the page shows the display: the canvas fills the stage, one canvas
// pixel a device pixel, and the picture is scaled into it by the scale mode
// as a window of that size shows it (scaling/), the border colour around.
// Zoomed, the canvas is a view onto the picture as a stage that many times
// larger shows it, moved so that the picture covers the canvas wherever it
// is larger than the canvas.
#pragma once

#include <cstdint>

#include "scaling/scale_mode.h"
#include "scaling/shown_area.h"

namespace host::web {

// The largest canvas side the page asks for: beyond any screen, and within
// what browsers give a canvas.
constexpr int kLargestSide = 8192;
// The largest zoom: a picture pixel of a phone held upright (about 0.58 CSS
// pixels) becomes more than 4.5, and a cell of the image grid more than 45.
constexpr double kMostZoom = 8;

struct Stage {
  int width = scaling::kShapeWidth, height = scaling::kShapeHeight;  // the canvas, in its pixels
  scaling::ScaleMode mode = scaling::kDefaultScaleMode;
  double zoom = 1;  // 1 to kMostZoom
  // Where the picture is drawn, relative to the canvas: beyond it when zoomed.
  scaling::Area area = scaling::ShownArea(scaling::kDefaultScaleMode, scaling::kShapeWidth, scaling::kShapeHeight);
};

// A stage of this many device pixels (rounded, at least 1 and at most
// kLargestSide each way; a size that is no number counts as 640 by 480).
Stage StageFor(scaling::ScaleMode mode, double width, double height);

// The stage at a new size or mode, at the zoom it had, the picture point at
// the canvas's centre at the centre again.
Stage Refitted(const Stage& stage, scaling::ScaleMode mode, double width, double height);

// The view zoomed by `factor` (the zoom kept within 1 to kMostZoom) and
// moved, so that the picture point at canvas point (fromX, fromY) comes to
// (toX, toY), as near as the picture covering the canvas allows. A factor of
// 1 moves the view alone.
Stage Moved(const Stage& stage, double factor, double fromX, double fromY, double toX, double toY);

// A point given relative to the canvas's top left corner, on a canvas shown
// `shownWidth` by `shownHeight` large, as a picture point clamped to x
// 0..639 and y 0..349 (the pointer may leave the picture while a button is
// held).
scaling::PicturePoint ToPicture(const Stage& stage, double x, double y, double shownWidth, double shownHeight);

}  // namespace host::web
