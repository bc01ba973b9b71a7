// What a document says of replay scripts, held against the programs: the
// points it gives for the screen's places, and its example scripts.
#pragma once

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "replay/places.h"
#include "support/replay_run.h"

namespace testing_replay {

// How many places the text gives, each a match of `place` (its name, X and
// Y); one whose point is not that of the place the scripts name fails.
inline int CheckDocumentedPlaces(const std::string& text, const std::regex& place) {
  int places = 0;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), place); it != std::sregex_iterator(); ++it, ++places) {
    const std::string name = (*it)[1];
    std::vector<std::string_view> words = {name};
    host::replay::Point point;
    std::size_t used = 0;
    std::string why;
    EXPECT_TRUE(host::replay::PlaceFromWords(words, point, used, why)) << name;
    EXPECT_EQ(point.x, std::stoi((*it)[2])) << name;
    EXPECT_EQ(point.y, std::stoi((*it)[3])) << name;
  }
  return places;
}

// An example script runs to its end, silently.
inline void ExpectExampleRuns(const std::string& script) {
  ReplayResult result = RunScript(script);
  EXPECT_EQ(result.exitCode, 0) << script << result.err;
  EXPECT_EQ(result.err, "") << script;
}

}  // namespace testing_replay
