/*
 * Runs short replay scripts through RunScript and checks what each leaves behind: the exit code,
 * both output streams and the files in the run's directory. Script lines move the mouse, press the
 * button, queue keys or let the program make a pass, so a name is usually queued before the press
 * that asks for it. Code 0 means the run ended normally, 2 that the script was refused before it
 * began, and 3 that a key wait could not be fed. Key names are also tested directly through
 * KeyFromName, without a run.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "replay/script.h"
#include "support/layout_model.h"
#include "support/replay_run.h"

using testing_replay::RunScript;

namespace {
const std::string kFileNotFound = "\r\nFile not found in module TARVIK   at address 0000:0000\r\n";
// LOAD IMAGE of a name that does not exist, typed ahead of the press.
const std::string kLoadMissing = "type NOFILE\nkey Enter\nmove 420 271\ndown\npass\n";
}  // namespace

TEST(ReplayScript, RefusesABadLineBeforeAnythingRuns) {
  for (std::string bad :
       {"jump 1 2", "move 640 0", "move 1", "pass x", "key Nope", "key Char 0", "dump", "down now", "nomouse"}) {
    testing_replay::ReplayResult result = RunScript("dump first.bin\n" + bad + "\n");
    EXPECT_EQ(result.exitCode, 2) << bad;
    EXPECT_NE(result.err.find("script line 2"), std::string::npos) << bad << ": " << result.err;
    EXPECT_FALSE(std::filesystem::exists(result.directory + "/first.bin")) << bad;
  }
}

TEST(ReplayScript, KnowsEveryKeyName) {
  const char* names[] = {"Enter",    "Backspace", "Del",       "Ins",        "Tab",        "Shift-Tab",
                         "Esc",      "Left",      "Right",     "Up",         "Down",       "Home",
                         "End",      "PgUp",      "PgDn",      "Ctrl-Left",  "Ctrl-Right", "Ctrl-Home",
                         "Ctrl-End", "Ctrl-PgUp", "Ctrl-PgDn", "F1",         "F12",        "Shift-F1",
                         "Ctrl-F5",  "Alt-F12",   "Ctrl-A",    "Ctrl-Z",     "Ctrl-\\",    "Ctrl-]",
                         "Ctrl-^",   "Ctrl-_",    "Ctrl-2",    "Ctrl-PrtSc", "Ctrl-Break", "Ctrl-Backspace",
                         "Alt-A",    "Alt-Z",     "Alt-0",     "Alt-9",      "Alt--",      "Alt-=",
                         "Keypad5",  "Char 1",    "Char 255"};
  for (const char* name : names) {
    host::Key key;
    EXPECT_TRUE(host::replay::KeyFromName(name, key)) << name;
  }
  host::Key key;
  ASSERT_TRUE(host::replay::KeyFromName("Ctrl-C", key));
  EXPECT_EQ(key.kind, host::KeyKind::Character);
  EXPECT_EQ(key.code, 3);
  ASSERT_TRUE(host::replay::KeyFromName("Char 224", key));
  EXPECT_EQ(key.kind, host::KeyKind::AltKeypad);
  EXPECT_EQ(key.code, 224);
  // These sit just outside what is accepted: F1 to F12 and Char 1 to 255 are known, Enterr shows
  // that the whole word must match, and Alt- lacks the key that Alt-- has.
  for (const char* bad : {"F0", "F13", "Ctrl-1", "Char 256", "Char 0", "Enterr", "Alt-"})
    EXPECT_FALSE(host::replay::KeyFromName(bad, key)) << bad;
}

TEST(ReplayScript, KeyNamesMayHaveTrailingBlanks) {
  testing_replay::ReplayResult result = RunScript("key Ctrl-C  \nmove 420 271\ndown\npass\n");
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, "*Break*");
}

TEST(ReplayScript, AKeyWaitThatMeetsAPassStopsWithCodeThree) {
  testing_replay::ReplayResult result = RunScript("move 420 271\ndown\npass\npass\n");
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_NE(result.err.find("script line 4"), std::string::npos) << result.err;
}

TEST(ReplayScript, ReportGoesToStandardOutputWithoutTheKeyWait) {
  testing_replay::ReplayResult result = RunScript(kLoadMissing + "type x\n");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.out, kFileNotFound);
}

TEST(ReplayScript, OnTheConsoleTheReportIsDrawnAndAKeyIsAwaited) {
  // The dump stands between the name and the x, so it is taken while the program waits for a key
  // and the report is still on the screen.
  testing_replay::ReplayResult result = RunScript(kLoadMissing + "dump report.bin\ntype x\n", true);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_EQ(result.out, kFileNotFound + "\r\nHit any key to return to system\r\n");
  // The prompt and the name were on row 19; the report starts below them, on row 21.
  testing_replay::Dump dump = testing_replay::ReadDump(result.directory + "/report.bin");
  testing_layout::Picture expected{};
  const std::string message = "File not found in module TARVIK   at address 0000:0000";
  testing_layout::DrawText(expected, 21, 1, message, 7);
  // Rows count from 1 and are 14 lines high, so row 21 starts at 20 * 14 = 280. The 54 characters,
  // 8 pixels wide, cover x 0 to 431; only they are compared, because expected holds nothing but
  // this text.
  for (int y = 280; y < 294; ++y)
    for (int x = 0; x < 8 * static_cast<int>(message.size()); ++x)
      ASSERT_EQ(dump.picture[static_cast<std::size_t>(y * 640 + x)], expected[static_cast<std::size_t>(y * 640 + x)])
          << x << ", " << y;
}

TEST(ReplayScript, EachBellIsALineOnStandardError) {
  // Up at a prompt only rings.
  testing_replay::ReplayResult result = RunScript("key Up\nkey Down\nkey Esc\nkey Ctrl-C\nmove 420 271\ndown\npass\n");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.err, "bell\nbell\n");
  EXPECT_EQ(result.out, "*Break*");
}
