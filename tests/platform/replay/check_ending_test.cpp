// However `tarvik-replay --check` ends, its run ends with it and its scratch
// copy goes: at once for a signal it can take, with the next check for a
// SIGKILL, which takes no copy a live check or a look still holds.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sstream>

#include "support/replay_run.h"

using testing_replay::ReadFileBytes;
using testing_replay::WriteFileBytes;

namespace {

namespace fs = std::filesystem;

// A run of ten thousand million passes, which a check never finishes, and a
// saved file it never saves.
std::string LongRun() {
  std::string passes;
  for (int i = 0; i < 5; ++i) passes += "pass 2000000000\n";
  return passes + "# saved NEVER.TVK, 1 bytes, sha256 " + std::string(64, '0') + "\n";
}

// What the shell lines need: the folder, the temporary folder the copies go
// to, `check SCRIPT`, and `start SCRIPT &`, a check in the background as a
// job of its own (job control: such a job keeps SIGINT as it was, and its
// processes share its group), whose first process is $!; `copies N` waits
// until the copies of running checks are N.
std::string ShellOpening(const fs::path& folder, const fs::path& temporary) {
  const std::string check = "'" + testing_replay::ReplayProgram() + "' --check \"$1\" 2>>stderr.txt < /dev/null";
  return "set -m\ncd '" + folder.string() + "' || exit 1\nexport TMPDIR='" + temporary.string() + "'\n" + "check() { " +
         check + "; }\nstart() { exec " + check + "; }\n" +
         "copies() { for i in $(seq 400); do (($(ls \"$TMPDIR\" | grep -c '^tarvik-checking-') == $1)) && return; "
         "sleep 0.025; done; return 1; }\n"
         // Whether a process of the job whose first process was $1 is left, a few seconds on.
         "left() { for i in $(seq 200); do kill -0 -- -$1 2>/dev/null || return 1; sleep 0.025; done; "
         "kill -KILL -- -$1; }\n";
}

int RunShell(const fs::path& folder, const std::string& lines) {
  WriteFileBytes((folder / "run.sh").string(), lines);
  return std::system(("bash '" + (folder / "run.sh").string() + "'").c_str());
}

std::string Listing(const fs::path& folder) {
  std::string names;
  for (const fs::directory_entry& entry : fs::directory_iterator(folder))
    names += entry.path().filename().string() + " ";
  return names;
}

}  // namespace

TEST(CheckEnding, ASignalToTheFirstProcessEndsTheRunAndRemovesTheCopy) {
  const std::pair<const char*, int> signals[] = {{"TERM", SIGTERM}, {"INT", SIGINT},   {"HUP", SIGHUP},
                                                 {"QUIT", SIGQUIT}, {"USR1", SIGUSR1}, {"PIPE", SIGPIPE},
                                                 {"ALRM", SIGALRM}, {"XCPU", SIGXCPU}};
  for (auto [name, number] : signals) {
    SCOPED_TRACE(name);
    const fs::path folder = testing_replay::MakeScratchDirectory();
    const fs::path temporary = testing_replay::MakeScratchDirectory();
    WriteFileBytes((folder / "long.txt").string(), LongRun());
    // Only the first process is signalled, never the run's.
    ASSERT_EQ(RunShell(folder, ShellOpening(folder, temporary) + "start long.txt & first=$!\ncopies 1\nkill -" + name +
                                   " $first\nwait $first\necho $? > status.txt\nif left $first; then touch left; fi\n"),
              0);
    EXPECT_EQ(std::stoi(ReadFileBytes((folder / "status.txt").string())), 128 + number)
        << ReadFileBytes((folder / "stderr.txt").string());
    EXPECT_FALSE(fs::exists(folder / "left")) << "the run goes on after the first process";
    EXPECT_TRUE(fs::is_empty(temporary)) << "the scratch copy is left: " << Listing(temporary);
  }
}

TEST(CheckEnding, AfterASigkillTheRunEndsAndTheNextCheckRemovesTheCopyButNoLiveOne) {
  const fs::path folder = testing_replay::MakeScratchDirectory();
  const fs::path temporary = testing_replay::MakeScratchDirectory();
  WriteFileBytes((folder / "long.txt").string(), LongRun());
  // A check that differs keeps its copy, to be looked at.
  WriteFileBytes((folder / "differs.txt").string(),
                 "click strip 2\n# saved NEVER.TVK, 1 bytes, sha256 " + std::string(64, '0') + "\n");
  WriteFileBytes((folder / "short.txt").string(), "click strip 2\n");
  const std::string lines =
      ShellOpening(folder, temporary) +
      "check differs.txt\n"
      "start long.txt & dead=$!\ncopies 1\nkill -KILL $dead\nwait $dead\necho $? > status.txt\n"
      "if left $dead; then touch left; fi\n"
      "ls \"$TMPDIR\" > killed.txt\n"
      // The next check removes the dead one's copy as it starts, and makes its own.
      "dead_copy=$(grep '^tarvik-checking-' killed.txt)\n"
      "start long.txt & live=$!\n"
      "for i in $(seq 400); do [[ ! -e $TMPDIR/$dead_copy ]] && copies 1 && break; sleep 0.025; done\n"
      "ls \"$TMPDIR\" > started.txt\n"
      "check short.txt\nls \"$TMPDIR\" > after.txt\n"
      "kill -TERM $live\nwait $live\nls \"$TMPDIR\" > end.txt\n";
  ASSERT_EQ(RunShell(folder, lines), 0);
  EXPECT_EQ(std::stoi(ReadFileBytes((folder / "status.txt").string())), 128 + SIGKILL);
  EXPECT_FALSE(fs::exists(folder / "left")) << "the run goes on after a SIGKILL of the first process";

  // The kept copy, and the dead check's, are there after the kill.
  std::istringstream killed(ReadFileBytes((folder / "killed.txt").string()));
  std::string kept, dead, name;
  while (killed >> name) (name.starts_with("tarvik-checking-") ? dead : kept) = name;
  ASSERT_TRUE(kept.starts_with("tarvik-check-")) << ReadFileBytes((folder / "killed.txt").string());
  ASSERT_FALSE(dead.empty()) << "a SIGKILL leaves the copy, which the next check removes";

  // The next check removes the dead one's copy as it starts; a check after
  // it removes neither its copy nor the kept one, and it removes its own.
  const std::string started = ReadFileBytes((folder / "started.txt").string());
  EXPECT_EQ(started.find(dead), std::string::npos) << started;
  EXPECT_NE(started.find(kept), std::string::npos) << started;
  EXPECT_NE(started.find("tarvik-checking-"), std::string::npos) << started;
  EXPECT_EQ(ReadFileBytes((folder / "after.txt").string()), started);
  EXPECT_EQ(ReadFileBytes((folder / "end.txt").string()), kept + "\n");
  fs::remove_all(temporary / kept);
}
