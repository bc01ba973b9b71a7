// How the picture is scaled to the size it is shown at.
#pragma once

#include <optional>
#include <string_view>

namespace scaling {

enum class ScaleMode {
  // Each picture pixel covers the same share of the screen: whole pixels by
  // replication, and the one pixel at each edge between two picture pixels
  // mixed from both in proportion. Below the picture's own size, each screen
  // pixel is the mean of the picture pixels it covers.
  Sharp,
  // Whole factors in both directions, the shape nearest 4:3; the rest border.
  PixelPerfect,
  // Each screen pixel shows the picture pixel under its centre; below the
  // picture's own size, as sharp.
  Nearest,
};

constexpr ScaleMode kDefaultScaleMode = ScaleMode::Sharp;

// "sharp", "pixel-perfect", "nearest".
std::string_view ScaleModeName(ScaleMode mode);
std::optional<ScaleMode> ScaleModeNamed(std::string_view name);

}  // namespace scaling
