// The README's replay examples and its table of places, checked against the
// programs, so that they cannot go stale.
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "replay/places.h"
#include "support/replay_run.h"

namespace {

// TARVIK_README is a path set by the build. If the file cannot be opened the text is empty, and
// both tests then fail on their counts.
std::string Readme() {
  std::ifstream in(TARVIK_README);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The text of every block fenced as ```replay.
std::vector<std::string> ReplayBlocks(const std::string& readme) {
  std::vector<std::string> blocks;
  const std::string open = "```replay\n", close = "```";
  for (std::size_t at = readme.find(open); at != std::string::npos; at = readme.find(open, at)) {
    at += open.size();
    // A block with no closing fence gives npos: substr then takes the rest of the text, and the
    // next find from npos ends the loop.
    std::size_t end = readme.find(close, at);
    blocks.push_back(readme.substr(at, end - at));
    at = end;
  }
  return blocks;
}

}  // namespace

TEST(Readme, EveryReplayExampleRunsToItsEnd) {
  std::vector<std::string> blocks = ReplayBlocks(Readme());
  // Without a least count, a README whose fences were renamed would pass with nothing run.
  ASSERT_GE(blocks.size(), 3u) << "the README's replay examples are fenced as ```replay";
  for (const std::string& block : blocks) {
    testing_replay::ReplayResult result = testing_replay::RunScript(block);
    EXPECT_EQ(result.exitCode, 0) << block << result.err;
    EXPECT_EQ(result.err, "") << block;
  }
}

TEST(Readme, ThePlacesTableGivesThePointsTheScriptsUse) {
  // Rows such as "| `save-image` | (430, 244) |".
  const std::string readme = Readme();
  const std::regex row(R"(\| `([a-z-]+)` \| \((\d+), (\d+)\))");
  int rows = 0;
  for (auto it = std::sregex_iterator(readme.begin(), readme.end(), row); it != std::sregex_iterator(); ++it) {
    const std::string name = (*it)[1];
    // The words are views into name, so name must outlive them.
    std::vector<std::string_view> words = {name};
    host::replay::Point point;
    std::size_t used = 0;
    std::string why;
    // Stops at the first unknown place, since point would hold no answer to compare.
    ASSERT_TRUE(host::replay::PlaceFromWords(words, point, used, why)) << name;
    EXPECT_EQ(point.x, std::stoi((*it)[2])) << name;
    EXPECT_EQ(point.y, std::stoi((*it)[3])) << name;
    ++rows;
  }
  // A row that no longer fits the pattern is skipped silently, and only this count shows it;
  // adding or removing a place in the table means changing the number.
  EXPECT_EQ(rows, 8);
}
