#include "changed_region.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace scaling {

namespace {

constexpr std::size_t kRow = screen::kPictureWidth;
constexpr int kLastX = screen::kPictureWidth - 1;

// Which pixels of a row look different in the two pictures, by one rule or
// the other: the first for two pictures with the same attributes.
struct RowDiffers {
  const Shown& before;
  const Shown& after;
  std::array<bool, screen::kAttributeCount> recoloured{};  // by attribute
  bool samePicture = false;
  bool sameColours = false;

  bool At(const screen::Attribute* a, const screen::Attribute* b, int x) const {
    if (samePicture) return recoloured[a[x] & 0x0F];
    return before.colours[a[x] & 0x0F] != after.colours[b[x] & 0x0F];
  }
};

const screen::Attribute* RowOf(const Shown& shown, int y) {
  return shown.picture.data() + static_cast<std::size_t>(y) * kRow;
}

// Two rows with the same attributes in the same colours look the same.
bool RowsAlike(const RowDiffers& differs, const screen::Attribute* a, const screen::Attribute* b) {
  return differs.sameColours && std::memcmp(a, b, kRow) == 0;
}

// Widens the box by the differing pixels of row y outside its columns;
// false when the row has none there.
bool Widen(const RowDiffers& differs, Region& box, int y) {
  const screen::Attribute* a = RowOf(differs.before, y);
  const screen::Attribute* b = RowOf(differs.after, y);
  if (RowsAlike(differs, a, b)) return false;
  bool found = false;
  for (int x = 0; x < box.left; ++x) {
    if (differs.At(a, b, x)) {
      box.left = x;
      found = true;
      break;
    }
  }
  for (int x = kLastX; x > box.right; --x) {
    if (differs.At(a, b, x)) {
      box.right = x;
      found = true;
      break;
    }
  }
  return found;
}

bool AnyDiffers(const RowDiffers& differs, int y) {
  const screen::Attribute* a = RowOf(differs.before, y);
  const screen::Attribute* b = RowOf(differs.after, y);
  if (RowsAlike(differs, a, b)) return false;
  for (int x = 0; x <= kLastX; ++x) {
    if (differs.At(a, b, x)) return true;
  }
  return false;
}

}  // namespace

// The bounding box needs each row's pixels only where they could widen it:
// the top and bottom rows are found from either end, and the rows between
// are searched only outside the columns already in the box. A recoloured
// attribute that reaches both sides of the picture (the outline) leaves
// almost nothing to search.
std::optional<Region> ChangedRegion(const Shown& before, const Shown& after) {
  RowDiffers differs{before, after};
  differs.sameColours = std::equal(before.colours.begin(), before.colours.end(), after.colours.begin());
  differs.samePicture = std::equal(before.picture.begin(), before.picture.end(), after.picture.begin());
  if (differs.samePicture && differs.sameColours) return std::nullopt;
  for (std::size_t a = 0; a < differs.recoloured.size(); ++a)
    differs.recoloured[a] = before.colours[a] != after.colours[a];

  // An empty box: left past the right end, so the first row searches all.
  Region box{screen::kPictureWidth, 0, -1, 0};
  int top = 0;
  while (top < screen::kPictureHeight && !Widen(differs, box, top)) ++top;
  if (top == screen::kPictureHeight) return std::nullopt;
  int bottom = screen::kPictureHeight - 1;
  while (bottom > top && !AnyDiffers(differs, bottom)) --bottom;
  for (int y = top + 1; y <= bottom; ++y) Widen(differs, box, y);
  box.top = top;
  box.bottom = bottom;
  return box;
}

}  // namespace scaling
