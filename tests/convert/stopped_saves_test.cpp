// The converter's saves cut short by a signal. A batch: a signal a program
// can handle leaves every old file as it was or every new one in place,
// never a mixture, and no temporary; SIGKILL in the renaming leaves the files
// renamed by then new and the rest old, with temporaries that the next run of
// the batch removes. A cache's file (--cache): whole or not there, unsynced.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "convert/convert_support.h"
#include "support/replay_run.h"
#include "support/stopped_save.h"

using namespace testing_convert;
using testing_replay::ReadFileBytes;
using testing_replay::WriteFileBytes;

namespace {

constexpr int kFiles = 300;  // more than the saves a program has under way at once
const std::string kOld = "old";

// The converter run in the directory with the words, a save's `step`
// stopped by `signal` at its `at`-th time.
testing_saves::StoppedRun RunStopped(const std::string& d, std::vector<std::string> words, const char* step, int signal,
                                     int at, bool named) {
  words.insert(words.begin(), TARVIK_CONVERT_PRELOADABLE);
  return testing_saves::RunWithSaveStopped(words, d, {step, signal, at, named});
}

struct Outputs {
  int fresh = 0, old = 0, temporaries = 0;
};

// to-png --out-dir out of every image.
std::vector<std::string> BatchWords() {
  std::vector<std::string> words = {"to-png", "--quiet", "--out-dir", "out"};
  for (int i = 0; i < kFiles; ++i) words.push_back("in/" + std::to_string(i) + ".tvk");
  return words;
}

Outputs Count(const std::string& d) {
  Outputs outputs;
  for (const auto& entry : std::filesystem::directory_iterator(d + "/out")) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".tarvik-save-"))
      ++outputs.temporaries;
    else if (ReadFileBytes(entry.path().string()) == kOld)
      ++outputs.old;
    else
      ++outputs.fresh;
  }
  return outputs;
}

std::string Batch() {
  std::string d = testing_replay::MakeScratchDirectory();
  std::filesystem::create_directories(d + "/in");
  std::filesystem::create_directories(d + "/out");
  for (int i = 0; i < kFiles; ++i) {
    WriteFileBytes(d + "/in/" + std::to_string(i) + ".tvk", ImageFileModel(Picture{}));
    WriteFileBytes(d + "/out/" + std::to_string(i) + ".png", kOld);
  }
  return d;
}

}  // namespace

TEST(BatchKill, AHandledSignalLeavesAllOldOrAllNewAndNoTemporary) {
  struct Row {
    const char* step;
    int at;
    bool named;
    bool fresh;  // every output new; else every one old
  } rows[] = {
      {"link", kFiles, false, false},   // every file set aside under its temporary name
      {"create", kFiles, true, false},  // the same where files are named from the start
      {"rename", 1, false, true},       // the first name put in place: the rest follow
      {"rename", kFiles / 2, true, true},
  };
  for (const Row& row : rows) {
    for (int signal : {SIGTERM, SIGINT}) {
      SCOPED_TRACE(std::string(row.step) + " " + std::to_string(row.at) + (row.named ? " named" : " unnamed") +
                   ", signal " + std::to_string(signal));
      const std::string d = Batch();
      const testing_saves::StoppedRun run = RunStopped(d, BatchWords(), row.step, signal, row.at, row.named);
      EXPECT_EQ(run.killedBy, signal) << "exit code " << run.exitCode;
      const Outputs outputs = Count(d);
      EXPECT_EQ(outputs.fresh, row.fresh ? kFiles : 0);
      EXPECT_EQ(outputs.old, row.fresh ? 0 : kFiles);
      EXPECT_EQ(outputs.temporaries, 0);
    }
  }
}

TEST(BatchKill, SigkillInTheRenamingLeavesWhatWasRenamedAndTheNextRunRemovesTheTemporaries) {
  for (bool named : {false, true}) {
    SCOPED_TRACE(named ? "named" : "unnamed");
    const std::string d = Batch();
    const testing_saves::StoppedRun run = RunStopped(d, BatchWords(), "rename", SIGKILL, 100, named);
    EXPECT_EQ(run.killedBy, SIGKILL);
    Outputs outputs = Count(d);
    EXPECT_EQ(outputs.fresh, 100);
    EXPECT_EQ(outputs.old, kFiles - 100);
    EXPECT_EQ(outputs.temporaries, kFiles - 100);
    // The batch run again: every file new, no temporary left.
    const RunResult again = RunConvert(BatchWords(), d);
    ASSERT_EQ(again.exitCode, 0) << again.err;
    outputs = Count(d);
    EXPECT_EQ(outputs.fresh, kFiles);
    EXPECT_EQ(outputs.temporaries, 0);
  }
}

// A thumbnail's write: never synced (a stop after the sync never comes), and
// still whole or not there: a kill before its rename leaves the old file,
// after it the new one. Without --cache the sync is made.
TEST(CacheOutput, IsRenamedWholeOverItsNameWithoutASync) {
  struct Row {
    bool cache;
    const char* step;
    bool killed, fresh;
  } rows[] = {
      {true, "flush", false, true},  {true, "write", true, false},  {true, "rename", true, true},
      {false, "flush", true, false}, {false, "rename", true, true},
  };
  for (bool named : {false, true})
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.cache ? "--cache" : "synced") + " after " + row.step + (named ? " named" : ""));
      const std::string d = Batch();
      std::vector<std::string> words = {"to-png", "--scale", "6", "in/0.tvk", "out/0.png"};
      if (row.cache) words.push_back("--cache");
      const testing_saves::StoppedRun run = RunStopped(d, words, row.step, SIGKILL, 1, named);
      EXPECT_EQ(run.killedBy, row.killed ? SIGKILL : 0) << "exit code " << run.exitCode;
      const std::string png = ReadFileBytes(d + "/out/0.png");
      EXPECT_EQ(png == kOld, !row.fresh);
      if (row.fresh) {
        EXPECT_EQ(ReadPngFile(d + "/out/0.png").width, 120);
      }
      int temporaries = 0;
      for (const auto& entry : std::filesystem::directory_iterator(d + "/out"))
        temporaries += entry.path().filename().string().starts_with(".tarvik-save-") ? 1 : 0;
      EXPECT_LE(temporaries, named && row.killed && !row.fresh ? 1 : 0);
    }
}
