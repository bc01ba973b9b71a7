/*
 * Translates scale modes to names and back by searching one shared table.
 */
#include "scale_mode.h"

#include <array>
#include <utility>

namespace scaling {
namespace {

constexpr std::array<std::pair<ScaleMode, std::string_view>, 3> kNames{{
    {ScaleMode::Sharp, "sharp"},
    {ScaleMode::PixelPerfect, "pixel-perfect"},
    {ScaleMode::Nearest, "nearest"},
}};

}  // namespace

std::string_view ScaleModeName(ScaleMode mode) {
  for (const auto& [each, name] : kNames)
    if (each == mode) return name;
  // A mode outside the table gets the first entry's name, "sharp".
  return kNames[0].second;
}

std::optional<ScaleMode> ScaleModeNamed(std::string_view name) {
  for (const auto& [mode, each] : kNames)
    if (each == name) return mode;
  // The comparison is exact, so "Sharp" ends here.
  return std::nullopt;
}

}  // namespace scaling
