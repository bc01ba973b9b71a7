/*
 * Checks when the editor may wait for the mouse instead of making another pass. Each case feeds
 * past readings to NoteReading in order, then asks MayWait about the current one. Waiting is
 * allowed only when the last two noted readings and the current one are all equal, in buttons and
 * position alike.
 */
#include "host/mouse_wait.h"

#include <gtest/gtest.h>

#include <vector>

using host::MouseReading;

namespace {

constexpr MouseReading kAt{false, false, 10, 20};
constexpr MouseReading kMoved{false, false, 11, 20};
constexpr MouseReading kPressed{true, false, 10, 20};
constexpr MouseReading kRightPressed{false, true, 10, 20};

struct WaitCase {
  const char* name;
  std::vector<MouseReading> given;  // the readings the editor was given, in order
  MouseReading current;             // the reading the next pass would get
  bool mayWait;
};

TEST(MouseWait, WaitsOnlyOnceTwoPassesHadTheReadingThatStillHolds) {
  const WaitCase cases[] = {
      {"no pass yet", {}, kAt, false},
      {"one pass", {kAt}, kAt, false},
      {"two equal passes, unchanged", {kAt, kAt}, kAt, true},
      {"two equal passes, then moved", {kAt, kAt}, kMoved, false},
      {"two equal passes, then pressed", {kAt, kAt}, kPressed, false},
      {"two equal passes, then the right button", {kAt, kAt}, kRightPressed, false},
      {"last two differ", {kAt, kMoved}, kMoved, false},
      {"a change, then two equal passes", {kPressed, kAt, kAt}, kAt, true},
      {"a release seen once", {kAt, kAt, kPressed}, kPressed, false},
  };
  // Each case starts with fresh readings, so no history carries over. For kPressed, kAt, kAt the
  // older press no longer counts: the last two match kAt and waiting is allowed.
  for (const WaitCase& c : cases) {
    host::MouseReadings readings;
    for (const MouseReading& reading : c.given) host::NoteReading(readings, reading);
    EXPECT_EQ(host::MayWait(readings, c.current), c.mayWait) << c.name;
  }
}

}  // namespace
