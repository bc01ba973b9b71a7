// A program run with a save stopped after one of its steps: the preloaded
// library (tests/platform/posix/stop_save.cpp) raises the signal there, so
// that a test knows where the kill landed. For the test programs, which name
// the library as TARVIK_STOP_SAVE.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace testing_saves {

struct SaveStop {
  const char* step;  // create, write, flush, link or rename
  int signal;
  int at = 1;          // the step's count at which to stop
  bool named = false;  // unnamed files refused, so that the new file has a name from the start
};

struct StoppedRun {
  int exitCode = -1;
  int killedBy = 0;
};

// In a forked child: becomes the command (a program's path, then its
// arguments), or ends with 122 when it cannot.
[[noreturn]] inline void BecomeCommand(const std::vector<std::string>& command) {
  std::vector<char*> arguments;
  arguments.reserve(command.size() + 1);
  for (const std::string& word : command) arguments.push_back(const_cast<char*>(word.c_str()));
  arguments.push_back(nullptr);
  execv(arguments[0], arguments.data());
  _exit(122);
}

// How the child ended, once it has.
inline StoppedRun WaitForEnd(pid_t child) {
  int status = 0;
  waitpid(child, &status, 0);
  StoppedRun run;
  if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) run.killedBy = WTERMSIG(status);
  return run;
}

// The command (a program's path, then its arguments) run in `directory` (the
// current one when empty), its standard input and output /dev/null, the
// ending signals at their defaults.
inline StoppedRun RunWithSaveStopped(const std::vector<std::string>& command, const std::string& directory,
                                     const SaveStop& stop) {
  const pid_t child = fork();
  if (child == 0) {
    if (!directory.empty() && chdir(directory.c_str()) != 0) _exit(119);
    const int none = open("/dev/null", O_RDWR);
    if (none < 0 || dup2(none, 0) < 0 || dup2(none, 1) < 0) _exit(120);
    setenv("LD_PRELOAD", TARVIK_STOP_SAVE, 1);
    setenv("TARVIK_STOP_SAVE_AFTER", stop.step, 1);
    setenv("TARVIK_STOP_SAVE_SIGNAL", std::to_string(stop.signal).c_str(), 1);
    setenv("TARVIK_STOP_SAVE_AT", std::to_string(stop.at).c_str(), 1);
    if (stop.named) setenv("TARVIK_STOP_SAVE_NAMED", "1", 1);
    // The sanitizers' run-time need not come first when a library is preloaded.
    setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
    for (int ending : {SIGTERM, SIGHUP, SIGINT}) signal(ending, SIG_DFL);
    BecomeCommand(command);
  }
  return WaitForEnd(child);
}

}  // namespace testing_saves
