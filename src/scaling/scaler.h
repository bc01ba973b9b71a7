// The picture drawn at the size of its area: for each screen column the
// picture columns it takes and how much of each, likewise for the rows. A
// screen pixel inside one picture pixel has that pixel's colour exactly; one
// across the edge of two mixes their colours by the share it covers of each.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "changed_region.h"
#include "scale_mode.h"
#include "screen/display/display.h"
#include "shown_area.h"

namespace scaling {

// The shares of a screen pixel are counted in 256ths.
constexpr int kWhole = 256;

struct Tap {
  int source = 0;  // a picture column or row
  int weight = 0;  // its share of the screen pixel, 1..kWhole
};

// One direction of the area: the taps of screen pixel i are
// taps[firstTap[i]] up to taps[firstTap[i + 1]], in the order of their sources.
struct Axis {
  std::vector<int> firstTap;
  std::vector<Tap> taps;
  int wholeFactor = 0;  // each picture pixel is this many screen pixels; 0 when not whole
  int mostTaps = 1;     // the most taps of any screen pixel
};

// A screen pixel's share of picture pixels: `size` screen pixels over
// `pictureSize` picture pixels by the mode's rule.
Axis AxisFor(ScaleMode mode, int size, int pictureSize);

struct Scaler {
  Area area;
  Axis columns, rows;
};
Scaler ScalerFor(ScaleMode mode, const Area& area);

// A canvas of 32-bit pixels. The four bytes of each are mixed alike, so any
// order of the channels will do.
struct Canvas {
  std::uint32_t* pixels = nullptr;
  int pitch = 0;  // in pixels
  int width = 0, height = 0;
};

// Draws the screen pixels that take anything of the region, from the
// colours of the attributes; returns the rectangle drawn.
SpaceRect DrawRegion(const Canvas& canvas, const Scaler& scaler,
                     std::span<const screen::Attribute, screen::kPixelCount> picture,
                     std::span<const std::uint32_t, screen::kAttributeCount> colours, const Region& region);

// The same for an area that may reach past the canvas on any side (a view
// of the picture enlarged beyond it): only the screen pixels on the canvas
// are drawn, each as DrawRegion draws it.
SpaceRect DrawRegionInView(const Canvas& canvas, const Scaler& scaler,
                           std::span<const screen::Attribute, screen::kPixelCount> picture,
                           std::span<const std::uint32_t, screen::kAttributeCount> colours, const Region& region);

}  // namespace scaling
