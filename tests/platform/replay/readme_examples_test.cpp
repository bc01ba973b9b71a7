// The README's replay examples, run against the program, so that they cannot
// go stale (the manual's places and examples have a test of their own).
#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <sstream>

#include "platform/replay/documented_replays.h"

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
  ASSERT_GE(blocks.size(), 3u) << "the README's replay examples are fenced as ```replay";
  for (const std::string& block : blocks) testing_replay::ExpectExampleRuns(block);
}
