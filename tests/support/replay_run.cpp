/*
 * Runs the replay program through the system shell and collects its exit code and output.
 * RunScript builds the arguments for RunReplayProgram, which writes the script and any input into
 * the directory, runs the command there and reads the captured output back. MakeScratchDirectory
 * records its directories in a shared list, which a test environment goes through after the last
 * test to remove them; a directory from elsewhere is left alone.
 */
#include "support/replay_run.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <system_error>
#include <vector>

namespace testing_replay {

std::string ReplayProgram() {
  // CTest names the program; a test program run by hand finds it beside itself.
  const char* named = std::getenv("TARVIK_REPLAY");
  // Without the variable, a test program at build/tests/run looks for build/tarvik-replay.
  return named != nullptr
             ? std::string(named)
             : (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / "tarvik-replay").string();
}

namespace {

// The scratch directories this test program made. They are removed once its
// tests are done, so that a run leaves nothing in the temporary directory;
// TARVIK_KEEP_SCRATCH keeps them to look at.
std::vector<std::string>& MadeDirectories() {
  static std::vector<std::string> made;
  return made;
}

class ScratchDirectories : public ::testing::Environment {
 public:
  void TearDown() override {
    if (std::getenv("TARVIK_KEEP_SCRATCH") != nullptr) return;
    for (const std::string& directory : MadeDirectories()) {
      // Taking the error code keeps a failed removal from throwing, so the remaining directories
      // still get their turn.
      std::error_code ignored;
      std::filesystem::remove_all(directory, ignored);
    }
  }
};
// Registered during static initialisation, before RUN_ALL_TESTS can start; GoogleTest owns the
// object and deletes it.
[[maybe_unused]] ::testing::Environment* const kScratchDirectories =
    ::testing::AddGlobalTestEnvironment(new ScratchDirectories);

}  // namespace

std::string MakeScratchDirectory() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tarvik-test-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "cannot make a scratch directory";
  MadeDirectories().push_back(pattern);
  return pattern;
}

// A file that cannot be opened gives an empty string, the same as an empty file.
std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

ReplayResult RunScript(const std::string& script, bool console, std::string directory) {
  std::vector<std::string> arguments;
  if (console) arguments.push_back("--console");
  arguments.push_back("script.txt");
  return RunReplayProgram(arguments, script, std::move(directory));
}

ReplayResult RunReplayProgram(const std::vector<std::string>& arguments, const std::string& script,
                              std::string directory, const std::string& input, const std::string& shell) {
  ReplayResult result;
  if (directory.empty()) directory = MakeScratchDirectory();
  result.directory = directory;
  const std::string program = ReplayProgram();
  WriteFileBytes(directory + "/script.txt", script);
  if (!input.empty()) WriteFileBytes(directory + "/stdin.bin", input);
  // The cd comes first, so the relative names in the redirections land in the directory, and a
  // relative program path would be looked up from there.
  std::string command = "cd '" + directory + "' && " + shell + "'" + program + "'";
  for (const std::string& argument : arguments) command += " '" + argument + "'";
  command += std::string(" > stdout.bin 2> stderr.txt < ") + (input.empty() ? "/dev/null" : "stdin.bin");
  int status = std::system(command.c_str());
  // The status is the shell's: a program killed by a signal usually shows here as 128 plus the
  // signal number.
  result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.out = ReadFileBytes(directory + "/stdout.bin");
  result.err = ReadFileBytes(directory + "/stderr.txt");
  return result;
}

Dump ReadDump(const std::string& path) {
  Dump dump;
  std::string bytes = ReadFileBytes(path);
  // 224000 pixels, 16 palette bytes and one border byte. The size is checked first because copy_n
  // knows no end of the data; a wrong size returns an all-zero dump.
  if (bytes.size() != screen::kPixelCount + 17) {
    ADD_FAILURE() << path << " holds " << bytes.size() << " bytes, not 224017";
    return dump;
  }
  std::copy_n(bytes.begin(), screen::kPixelCount, dump.picture.begin());
  std::copy_n(bytes.begin() + screen::kPixelCount, 16, dump.palette.begin());
  dump.border = static_cast<screen::ColourValue>(bytes[screen::kPixelCount + 16]);
  return dump;
}

}  // namespace testing_replay
