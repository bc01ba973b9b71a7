// Where the page shows the display: the canvas fills the stage, one canvas
// pixel a device pixel, and the picture is scaled into it by the scale mode
// as a window of that size shows it (scaling/), the border colour around.
#pragma once

#include <cstdint>

#include "scaling/scale_mode.h"
#include "scaling/shown_area.h"

namespace host::web {

// The largest canvas side the page asks for: beyond any screen, and within
// what browsers give a canvas.
constexpr int kLargestSide = 8192;

struct Stage {
  int width = scaling::kShapeWidth, height = scaling::kShapeHeight;  // the canvas, in its pixels
  scaling::ScaleMode mode = scaling::kDefaultScaleMode;
  scaling::Area area = scaling::ShownArea(scaling::kDefaultScaleMode, scaling::kShapeWidth, scaling::kShapeHeight);
};

// A stage of this many device pixels (rounded, at least 1 and at most
// kLargestSide each way; a size that is no number counts as 640 by 480).
Stage StageFor(scaling::ScaleMode mode, double width, double height);

// A point given relative to the canvas's top left corner, on a canvas shown
// `shownWidth` by `shownHeight` large, as a picture point clamped to x
// 0..639 and y 0..349 (the pointer may leave the picture while a button is
// held).
scaling::PicturePoint ToPicture(const Stage& stage, double x, double y, double shownWidth, double shownHeight);

}  // namespace host::web
