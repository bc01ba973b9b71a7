// The ten places of the main loop, pressed one pixel inside and one pixel
// outside each side, and entered with the button already held. The table
// below is the layout's rule written out on its own: a region holds the
// points strictly between its bounds, and a latched region acts only while no
// latched command has run during the press.
//
// Each press runs one pass on the test host over a screen of one plain
// attribute (no outlines), so every handler shows its own mark: the strip
// picks the screen's attribute, an arrow steps the value, the grid paints,
// EXIT and the loads end the run, NEW asks for a restart, the saves write.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/editor_state.h"
#include "files/scratch_directory.h"
#include "mouse/mouse.h"
#include "runtime/errors.h"
#include "screen/display/display.h"
#include "support/test_host.h"

namespace {

struct Place {
  const char* name;
  int yAbove, yBelow, xLeftOf, xRightOf;
  bool latched;
};

constexpr Place kPlaces[] = {
    {"palette strip", 300, 336, 29, 570, false},  {"decrease arrow", 127, 137, 398, 407, true},
    {"increase arrow", 127, 137, 494, 503, true}, {"image grid", 15, 215, 9, 210, false},
    {"EXIT", 154, 165, 286, 319, false},          {"NEW", 154, 166, 390, 415, true},
    {"SAVE IMAGE", 238, 250, 390, 471, true},     {"LOAD IMAGE", 266, 277, 390, 471, true},
    {"SAVE PALETTE", 182, 193, 390, 487, true},   {"LOAD PALETTE", 210, 221, 390, 487, true},
};

bool Holds(const Place& place, int x, int y) {
  return place.yAbove < y && y < place.yBelow && place.xLeftOf < x && x < place.xRightOf;
}

// What the table says a press at (x, y) runs: the place holding the point, or
// nothing. No two places share a point.
std::string ExpectedAt(int x, int y) {
  for (const Place& place : kPlaces)
    if (Holds(place, x, y)) return place.name;
  return "";
}

int MiddleX(const Place& place) { return (place.xLeftOf + place.xRightOf) / 2; }
int MiddleY(const Place& place) { return (place.yAbove + place.yBelow) / 2; }

constexpr screen::Attribute kPlainScreen = 3;  // neither the outline's 7 nor the colour painted
constexpr float kChosenColour = 9;
constexpr const char* kTypedName = "N";

class HitRegions : public files_testing::ScratchDirectory {
 protected:
  void SetUp() override {
    files_testing::ScratchDirectory::SetUp();
    Fresh();
  }

  // A new run at the main loop: plain screen, start-up table, colour 9 chosen,
  // latch clear, a name and Enter typed ahead for a prompt.
  void Fresh() {
    files::CloseAllFiles();
    for (const auto& entry : std::filesystem::directory_iterator(Directory())) std::filesystem::remove_all(entry);
    testing_host::InstallTestHost();
    ASSERT_EQ(mouse::MouseReset(), -1);
    testing_host::EnterGraphicsMode();
    screen::Display().picture.fill(kPlainScreen);
    editor::EditorState& state = editor::State();
    for (int i = 0; i < 16; ++i) state.PaletteTable[static_cast<std::size_t>(i)] = static_cast<float>(i);
    state.CurrentColour = kChosenColour;
    testing_host::TypeAhead(std::string(kTypedName) + "\r");
  }

  // One pass with the left button down at (x, y); names the handler whose
  // mark the pass left, "" when it left none, or every mark it left when
  // more than one.
  std::string PressAndSee(int x, int y) {
    const editor::EditorState before = editor::State();
    const screen::Attribute pixelBefore = screen::Display().picture[static_cast<std::size_t>(y * 640 + x)];
    const std::size_t keysBefore = testing_host::CurrentTestHost().typeAhead.size();
    testing_host::CurrentTestHost().readings.push_back(
        {true, false, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)});
    std::optional<int> ended;
    bool restart = false;
    try {
      restart = !editor::RunMainLoopPass();
    } catch (const runtime::ProgramEnd& end) {
      ended = end.endState;
    }
    const editor::EditorState& after = editor::State();
    const float valueBefore = before.PaletteTable[9], valueAfter = after.PaletteTable[9];
    const bool keysTaken = testing_host::CurrentTestHost().typeAhead.size() != keysBefore;
    std::vector<std::string> marks;
    if (after.CurrentColour == kPlainScreen) marks.push_back("palette strip");
    if (valueAfter == valueBefore - 1) marks.push_back("decrease arrow");
    if (valueAfter == valueBefore + 1) marks.push_back("increase arrow");
    if (pixelBefore != kChosenColour &&
        screen::Display().picture[static_cast<std::size_t>(y * 640 + x)] == kChosenColour)
      marks.push_back("image grid");
    if (ended == 0 && !keysTaken) marks.push_back("EXIT");
    if (restart) marks.push_back("NEW");
    if (std::filesystem::exists(Directory() / "N.TVK")) marks.push_back("SAVE IMAGE");
    if (ended == 53 && after.ImageFileName == kTypedName) marks.push_back("LOAD IMAGE");
    if (std::filesystem::exists(Directory() / "N")) marks.push_back("SAVE PALETTE");
    if (ended == 53 && after.PaletteFileName == kTypedName) marks.push_back("LOAD PALETTE");
    std::string seen;
    for (const std::string& mark : marks) seen += (seen.empty() ? "" : " + ") + mark;
    return seen;
  }
};

TEST_F(HitRegions, EachSideActsOnePixelInsideAndNotOnTheBound) {
  for (const Place& place : kPlaces) {
    const int mx = MiddleX(place), my = MiddleY(place);
    struct Side {
      const char* name;
      int insideX, insideY, boundX, boundY;
    } sides[] = {
        {"top", mx, place.yAbove + 1, mx, place.yAbove},
        {"bottom", mx, place.yBelow - 1, mx, place.yBelow},
        {"left", place.xLeftOf + 1, my, place.xLeftOf, my},
        {"right", place.xRightOf - 1, my, place.xRightOf, my},
    };
    for (const Side& side : sides) {
      Fresh();
      EXPECT_EQ(PressAndSee(side.insideX, side.insideY), place.name)
          << place.name << ", " << side.name << " side, inside at " << side.insideX << "," << side.insideY;
      Fresh();
      EXPECT_EQ(PressAndSee(side.boundX, side.boundY), ExpectedAt(side.boundX, side.boundY))
          << place.name << ", " << side.name << " bound at " << side.boundX << "," << side.boundY;
    }
  }
}

TEST_F(HitRegions, APressHeldFromALatchedCommandActsOnlyOnTheUnlatchedPlaces) {
  // Begun on an arrow (which steps) or on NEW, each of which latches, then
  // slid in with the button held. NEW's restart keeps the latch.
  const Place* starts[] = {&kPlaces[1], &kPlaces[2], &kPlaces[5]};
  for (const Place& place : kPlaces) {
    for (const Place* start : starts) {
      if (start == &place) continue;
      Fresh();
      ASSERT_EQ(PressAndSee(MiddleX(*start), MiddleY(*start)), start->name);
      EXPECT_EQ(PressAndSee(MiddleX(place), MiddleY(place)), place.latched ? "" : place.name)
          << place.name << (place.latched ? " is latched" : " is not latched") << ", the press begun on "
          << start->name;
    }
  }
}

TEST_F(HitRegions, APressHeldFromAnEmptyPlaceActsEverywhere) {
  // The latch is set by latched commands only: a press begun on nothing
  // starts whatever it is slid onto.
  for (const Place& place : kPlaces) {
    Fresh();
    ASSERT_EQ(PressAndSee(600, 10), "");
    EXPECT_EQ(PressAndSee(MiddleX(place), MiddleY(place)), place.name) << place.name;
  }
}

}  // namespace
