// A recovered run against the run it recovers, both through RunEditor: the
// run's presses end with SAVE IMAGE and SAVE PALETTE (the image and the
// table, as the editor writes them); a new run opens the image, and the table
// when the plan says so, and takes the plan's readings. Both then end with
// the same screen, colours, table and attribute picked, and a press on an
// arrow after that gives both the same again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/editor.h"
#include "editor/editor_state.h"
#include "editor/replay_fixture.h"
#include "files/scratch_directory.h"
#include "support/layout_model.h"
#include "web/recovered_screen.h"

namespace {

using testing_editor::kArrowY;
using testing_picture::Picture;

struct Seen {
  Picture picture{};
  host::web::ScreenState state;
};

Seen seen;
host::Host inner;

void LookAtTheEnd(int endState) {
  seen = {screen::Display().picture,
          {editor::State().PaletteTable, screen::Display().palette, editor::State().CurrentColour}};
  inner.RunEnding(endState);
}

// A run of the readings, the keys arriving as the prompts wait for them; it
// ends as EXIT does when the readings run out.
Seen RunEditorOn(const editor::StartFiles& start, const std::vector<host::MouseReading>& readings,
                 const std::string& keys) {
  testing_host::TestHost& test = testing_host::InstallTestHost();
  test.readings.assign(readings.begin(), readings.end());
  for (unsigned char c : keys) test.laterKeys.push_back(host::CharacterKey(c));
  inner = host::Current();
  host::Host looking = inner;
  looking.RunEnding = LookAtTheEnd;
  host::Install(looking);
  editor::RunEditor(start);
  return seen;
}

struct Presses {
  std::vector<host::MouseReading> readings;
  std::string keys;

  Presses& At(int x, int y, const std::string& typed = "") {
    const auto px = static_cast<std::int16_t>(x), py = static_cast<std::int16_t>(y);
    readings.push_back({true, false, px, py});
    readings.push_back({false, false, px, py});
    if (!typed.empty()) keys += typed + "\r";
    return *this;
  }
  Presses& Pick(int attribute) {
    return At(testing_layout::StripX(attribute < 7 ? attribute : attribute - 1), testing_layout::kStripY);
  }
  Presses& Paint(int i, int j) { return At(testing_layout::CellX(i), testing_layout::CellY(j)); }
  Presses& Up(int times = 1) {
    for (int k = 0; k < times; ++k) At(testing_editor::kIncreaseX, kArrowY);
    return *this;
  }
  Presses& Down(int times = 1) {
    for (int k = 0; k < times; ++k) At(testing_editor::kDecreaseX, kArrowY);
    return *this;
  }
  Presses& New() { return At(testing_editor::kNewX, testing_editor::kNewY); }
  Presses& LoadPalette(const std::string& name) {
    return At(testing_editor::kLoadPaletteX, testing_editor::kLoadPaletteY, name);
  }
  Presses& Save() {
    At(testing_editor::kSaveImageX, testing_editor::kSaveImageY, "work");
    return At(testing_editor::kSavePaletteX, testing_editor::kSavePaletteY, "table.pal");
  }
};

class RecoveredScreen : public files_testing::ScratchDirectory {};

TEST_F(RecoveredScreen, ANewRunTakingThePlanHasTheScreenAndTheNextPressOfTheRunItRecovers) {
  // A palette of fractions, -1 (the start's colour stays) and 7.
  WriteHostFile("ODD.PAL", std::string_view("0\r\n1.5\r\n2\r\n-1\r\n4\r\n5.25\r\n6\r\n7\r\n8\r\n9\r\n10\r\n"
                                            "11\r\n12.5\r\n13\r\n14\r\n15\r\n"));
  struct Case {
    const char* name;
    Presses presses;
  };
  const Case cases[] = {
      {"nothing picked", Presses().Paint(3, 4)},
      {"an attribute whose start colour is not its table value", Presses().Pick(12).Paint(3, 4).Paint(12, 17)},
      {"values stepped, 7 skipped both ways",
       Presses().Pick(9).Up(2).Pick(6).Up().Pick(3).Down(2).Pick(8).Down().Paint(0, 0).Pick(14)},
      {"a value stepped away and back: its colour is now its table value", Presses().Pick(12).Up().Down().Pick(2)},
      {"a palette loaded, then a value stepped from a fraction",
       Presses().Paint(1, 1).LoadPalette("odd.pal").Pick(5).Up().Pick(12)},
      {"NEW after a load gives the start's colours back",
       Presses().LoadPalette("odd.pal").New().Pick(10).Up(3).Paint(5, 5)},
  };
  for (const Case& c : cases) {
    Presses original = c.presses;
    original.Save();
    const Seen before = RunEditorOn({}, original.readings, original.keys);

    host::web::RecoveryPlan plan;
    host::web::PlanRecovery(before.state, plan);
    const editor::StartFiles start{"WORK.TVK", plan.opensTable ? "TABLE.PAL" : "", true};
    std::vector<host::MouseReading> readings(plan.readings.begin(), plan.readings.begin() + plan.count);
    const Seen recovered = RunEditorOn(start, readings, "");
    EXPECT_TRUE(testing_picture::PicturesEqual(before.picture, recovered.picture, c.name));
    EXPECT_EQ(recovered.state, before.state) << c.name;

    Presses next = original;
    const Seen stepped = RunEditorOn({}, next.Up().readings, next.keys);
    readings.insert(readings.end(), next.readings.end() - 2, next.readings.end());
    const Seen recoveredStepped = RunEditorOn(start, readings, "");
    EXPECT_TRUE(testing_picture::PicturesEqual(stepped.picture, recoveredStepped.picture, c.name));
    EXPECT_EQ(recoveredStepped.state, stepped.state) << c.name;
  }
}

}  // namespace
