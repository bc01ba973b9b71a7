/*
 * Turns the words at the front of a script's place into a screen point. PlaceFromWords tries two
 * whole numbers first, then `strip`, then `cell`, and last the table of commands, whose point is
 * the middle of the editor's own hit region. It counts the words it took in `used`, as the forms
 * differ in length. On failure only `why` is set; `point` and `used` keep what they held.
 */
#include "places.h"

#include <array>
#include <climits>

#include "editor/hit_regions.h"
#include "editor/layout.h"
#include "runtime/whole_numbers.h"
#include "word_match.h"

namespace host::replay {
namespace {

using editor::Region;

// The strip's 15 boxes, as the layout draws them from kStripLeft.
constexpr int kStripBoxes = 15;
constexpr int kStripBoxSide = 36;

struct CommandPlace {
  std::string_view word;
  Region region;
};

constexpr std::array<CommandPlace, 8> kCommandPlaces = {{
    {"decrease", Region::DecreaseArrow},
    {"increase", Region::IncreaseArrow},
    {"new", Region::New},
    {"exit", Region::Exit},
    {"save-image", Region::SaveImage},
    {"load-image", Region::LoadImage},
    {"save-palette", Region::SavePalette},
    {"load-palette", Region::LoadPalette},
}};

// PlaceFromWords does not read this list: a word added only to kCommandPlaces would be accepted
// but not suggested.
constexpr std::array<std::string_view, 10> kPlaceWords = {
    "strip", "cell", "decrease", "increase", "new", "exit", "save-image", "load-image", "save-palette", "load-palette"};

// Takes the whole range of int, so that a number off the screen still counts as a number and gets
// the caller's message about its range. `value` is left alone when the word is no number.
bool ToInt(std::string_view word, int& value) {
  const std::optional<int> number = runtime::ReadWholeNumber(word, INT_MIN, INT_MAX);
  if (number) value = *number;
  return number.has_value();
}

// The middle of a region: its bounds are strict, so the middle is inside.
Point Middle(Region region) {
  for (const editor::HitRegion& r : editor::kHitRegions)
    if (r.region == region) return {(r.xLeftOf + r.xRightOf) / 2, (r.yAbove + r.yBelow) / 2};
  return {};
}

}  // namespace

std::span<const std::string_view> PlaceWords() { return kPlaceWords; }

bool PlaceFromWords(std::span<const std::string_view> words, Point& point, std::size_t& used, std::string& why) {
  if (words.empty()) {
    why = "expected X Y or a place";
    return false;
  }
  int a = 0, b = 0;
  // A number in front settles the form: a bad second word fails here and is not tried as a place.
  if (ToInt(words[0], a)) {
    if (words.size() < 2 || !ToInt(words[1], b)) {
      why = "expected two whole numbers X Y";
      return false;
    }
    if (a < 0 || a > 639 || b < 0 || b > 349) {
      why = "X must be 0..639 and Y 0..349";
      return false;
    }
    point = {a, b};
    used = 2;
    return true;
  }
  if (SameIgnoringCase(words[0], "strip")) {
    // The count is tested first, so that words[1] is not read past the end.
    if (words.size() < 2 || !ToInt(words[1], a) || a < 0 || a >= kStripBoxes) {
      why = "expected strip K with K 0..14";
      return false;
    }
    // Half a side more reaches the box's middle: strip 2 lies 36 * 2 + 18 = 90 right of
    // kStripLeft.
    point = {static_cast<int>(editor::kStripLeft) + kStripBoxSide * a + kStripBoxSide / 2,
             static_cast<int>(editor::kStripTop) + kStripBoxSide / 2};
    used = 2;
    return true;
  }
  if (SameIgnoringCase(words[0], "cell")) {
    const int cells = static_cast<int>(editor::kGridCells);
    if (words.size() < 3 || !ToInt(words[1], a) || !ToInt(words[2], b) || a < 0 || a >= cells || b < 0 || b >= cells) {
      why = "expected cell I J with I and J 0..19";
      return false;
    }
    const int side = static_cast<int>(editor::kCellSize);
    point = {static_cast<int>(editor::kGridLeft) + side * a + side / 2,
             static_cast<int>(editor::kGridTop) + side * b + side / 2};
    used = 3;
    return true;
  }
  for (const CommandPlace& place : kCommandPlaces)
    if (SameIgnoringCase(words[0], place.word)) {
      point = Middle(place.region);
      used = 1;
      return true;
    }
  why = "expected X Y or a place";
  return false;
}

}  // namespace host::replay
