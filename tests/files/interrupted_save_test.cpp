// Saves that are cut short: by a signal right after each step of a save, by
// the file-size limit, and the temporary files that earlier cut-short saves
// left.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "files/image_file.h"
#include "files/scratch_directory.h"
#include "host/file_services.h"
#include "posix/new_files.h"
#include "support/end_state.h"
#include "support/image_file_model.h"
#include "support/replay_run.h"
#include "support/stopped_save.h"

namespace {

using files_testing::Bytes;
using testing_end::EndStateOf;
using testing_end::kReturned;
using testing_saves::StoppedRun;

constexpr std::uint16_t kBufferOffset = 122;
constexpr std::size_t kImageDataBytes = 400;

// The image file of 400 data bytes of one value, as the file format gives it.
Bytes ImageFileOf(std::uint8_t fill) {
  Bytes bytes(7 + kImageDataBytes, fill);
  const std::uint8_t header[] = {0xFD, 0x00, 0x00, 0x7A, 0x00, 0x90, 0x01};
  std::copy(std::begin(header), std::end(header), bytes.begin());
  return bytes;
}

int SaveImageFilledWith(std::uint8_t fill) {
  Bytes data(kImageDataBytes, fill);
  return EndStateOf([&] { files::SaveMemoryImage("FACE", data, kBufferOffset); });
}

// Saves that let a test choose the form of the new file, and always end
// with unnamed files allowed again.
class InterruptedSave : public files_testing::ScratchDirectory {
 protected:
  void TearDown() override {
    host::posix::AllowUnnamedFiles(true);
    ScratchDirectory::TearDown();
  }
};

// A save under way shows no new name in the directory where the system
// gives unnamed files, and a temporary one where it does not; either way
// the finished save leaves only the target.
TEST_F(InterruptedSave, TheNewFileHasNoNameUntilTheSaveIsFinished) {
  WriteHostFile("FACE.TVK", ImageFileOf(1));
  for (bool unnamed : {true, false}) {
    host::posix::AllowUnnamedFiles(unnamed);
    {
      host::OutputFile file = host::BeginWriting("C:\\FACE.TVK");
      const Bytes contents = ImageFileOf(2);
      host::WriteFileBytes(file, contents);
      std::vector<std::string> during = Entries();
      if (unnamed) {
        EXPECT_EQ(during, std::vector<std::string>{"FACE.TVK"});
      } else {
        ASSERT_EQ(during.size(), 2u);
        EXPECT_TRUE(during[0].starts_with(".tarvik-save-")) << during[0];
      }
      host::FinishWriting(file);
    }
    EXPECT_EQ(Entries(), std::vector<std::string>{"FACE.TVK"}) << "unnamed " << unnamed;
    EXPECT_EQ(ReadHostFile("FACE.TVK"), ImageFileOf(2));
    WriteHostFile("FACE.TVK", ImageFileOf(1));
  }
}

// The new file has its final permissions before its first byte is written,
// on both forms: nobody the old file shut out can read a moment of the new
// one. A file that is new gets the ordinary mode under the umask.
TEST_F(InterruptedSave, TheNewFileHasItsPermissionsBeforeAnyByteIsWritten) {
  const mode_t umaskBefore = umask(022);
  struct Row {
    mode_t old;  // 0: no old file
    mode_t expected;
  } rows[] = {{0600, 0600}, {0640, 0640}, {0604, 0604}, {0666, 0666}, {0, 0644}};
  for (bool unnamed : {true, false}) {
    host::posix::AllowUnnamedFiles(unnamed);
    for (const Row& row : rows) {
      char what[48];
      std::snprintf(what, sizeof what, "%s, old mode %o", unnamed ? "unnamed" : "named",
                    static_cast<unsigned>(row.old));
      std::filesystem::remove("FACE.TVK");
      if (row.old != 0) {
        WriteHostFile("FACE.TVK", ImageFileOf(1));
        ASSERT_EQ(chmod("FACE.TVK", row.old), 0);
      }
      host::OutputFile file = host::BeginWriting("C:\\FACE.TVK");
      struct stat status {};
      ASSERT_EQ(fstat(file.Save().temporary, &status), 0);
      EXPECT_EQ(status.st_size, 0) << what;
      EXPECT_EQ(status.st_mode & 07777, row.expected)
          << what << ": the empty new file has " << std::oct << (status.st_mode & 07777);
      const Bytes contents = ImageFileOf(2);
      host::WriteFileBytes(file, contents);
      host::FinishWriting(file);
      ASSERT_EQ(stat("FACE.TVK", &status), 0);
      EXPECT_EQ(status.st_mode & 07777, row.expected) << what << ": the saved file";
      EXPECT_EQ(ReadHostFile("FACE.TVK"), contents) << what;
    }
  }
  umask(umaskBefore);
}

// An output file dropped unfinished is abandoned; one moved keeps the save.
TEST_F(InterruptedSave, AnOutputFileHasOneOwner) {
  WriteHostFile("FACE.TVK", ImageFileOf(1));
  host::posix::AllowUnnamedFiles(false);
  {
    host::OutputFile first = host::BeginWriting("C:\\FACE.TVK");
    host::OutputFile second = std::move(first);
    // NOLINTNEXTLINE(bugprone-use-after-move,clang-analyzer-cplusplus.Move): what a moved-from file says is the test
    EXPECT_FALSE(first.IsUnderWay());
    EXPECT_TRUE(second.IsUnderWay());
    const Bytes contents = ImageFileOf(3);
    host::WriteFileBytes(second, contents);
  }
  EXPECT_EQ(Entries(), std::vector<std::string>{"FACE.TVK"});
  EXPECT_EQ(ReadHostFile("FACE.TVK"), ImageFileOf(1));
}

// A process that has ended, for the names its saves would have left.
pid_t EndedProcess() {
  pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return child;
}

TEST_F(InterruptedSave, ASaveRemovesOnlyTheTemporariesOfEndedProcesses) {
  pid_t live = fork();
  if (live == 0) {
    pause();
    _exit(0);
  }
  const std::string ended = std::to_string(EndedProcess());
  WriteHostFile(".tarvik-save-" + ended + "-1", "left by a kill");
  WriteHostFile(".tarvik-save-" + ended + "-2", "held by a save");
  WriteHostFile(".tarvik-save-" + std::to_string(live) + "-1", "a live process's");
  WriteHostFile(".tarvik-save-" + std::to_string(getpid()) + "-900", "this process's");
  WriteHostFile(".tarvik-save-" + ended, "not of the form");
  WriteHostFile(".tarvik-save-" + ended + "-x", "not of the form");
  WriteHostFile(".tarvik-other-" + ended + "-1", "not of the form");
  std::filesystem::create_directory(".tarvik-save-" + ended + "-3");
  std::filesystem::create_symlink("FACE.TVK", ".tarvik-save-" + ended + "-4");
  std::filesystem::create_directory("SUB");
  WriteHostFile("SUB/.tarvik-save-" + ended + "-1", "another directory's");
  const int holder = open((".tarvik-save-" + ended + "-2").c_str(), O_RDONLY);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);

  std::set<std::string> before;
  for (const std::string& name : Entries()) before.insert(name);
  ASSERT_EQ(SaveImageFilledWith(5), kReturned);
  close(holder);
  kill(live, SIGKILL);
  waitpid(live, nullptr, 0);

  std::set<std::string> expected = before;
  expected.erase(".tarvik-save-" + ended + "-1");
  expected.insert("FACE.TVK");
  std::vector<std::string> after = Entries();
  EXPECT_EQ(std::set<std::string>(after.begin(), after.end()), expected);
  EXPECT_EQ(Entries("SUB"), std::vector<std::string>{".tarvik-save-" + ended + "-1"});
}

// tarvik-replay saving FACE with its first save stopped after one step by
// the preloaded stop (tests/platform/posix/stop_save.cpp), which raises the
// signal there. The script would go on to dump the screen.
constexpr const char* kSaveFaceThenDump = "type FACE\nkey Enter\nmove 420 244\ndown\npass\nup\npass\ndump after.bin\n";

StoppedRun RunWithSaveStopped(const char* step, int signal, bool named);

TEST_F(InterruptedSave, AKillAfterEachStepOfASaveLeavesThatStepsFiles) {
  enum class Left { Nothing, EmptyTemporary, NewTemporary };
  struct Row {
    bool named;
    const char* step;
    bool newTarget;  // FACE.TVK holds the new image; else the old one
    Left afterKill;  // what SIGKILL leaves besides FACE.TVK
  } rows[] = {
      {false, "create", false, Left::Nothing},    {false, "write", false, Left::Nothing},
      {false, "flush", false, Left::Nothing},     {false, "link", false, Left::NewTemporary},
      {false, "rename", true, Left::Nothing},     {true, "create", false, Left::EmptyTemporary},
      {true, "write", false, Left::NewTemporary}, {true, "flush", false, Left::NewTemporary},
      {true, "rename", true, Left::Nothing},
  };
  const Bytes old(407, 'o');
  const Bytes fresh = files_testing::BytesOf(testing_files::ImageFileModel({}));  // the empty grid's image
  WriteHostFile("script.txt", kSaveFaceThenDump);
  for (const Row& row : rows) {
    // A signal that can be handled takes the temporary name with it.
    for (int signal : {SIGKILL, SIGTERM}) {
      const std::string what =
          std::string(row.named ? "named" : "unnamed") + ", after " + row.step + ", signal " + std::to_string(signal);
      WriteHostFile("FACE.TVK", old);
      StoppedRun run = RunWithSaveStopped(row.step, signal, row.named);
      EXPECT_EQ(run.killedBy, signal) << what << " (exit code " << run.exitCode << ")";
      EXPECT_FALSE(std::filesystem::exists("after.bin")) << what << ": the run went on past the save";
      EXPECT_EQ(ReadHostFile("FACE.TVK"), row.newTarget ? fresh : old) << what;
      std::vector<std::string> temporaries;
      for (const std::string& entry : Entries())
        if (entry.starts_with(".tarvik-save-")) temporaries.push_back(entry);
      const Left left = signal == SIGKILL ? row.afterKill : Left::Nothing;
      if (left == Left::Nothing) {
        EXPECT_TRUE(temporaries.empty()) << what << " left " << temporaries.front();
      } else {
        ASSERT_EQ(temporaries.size(), 1u) << what;
        EXPECT_EQ(ReadHostFile(temporaries.front()), left == Left::NewTemporary ? fresh : Bytes{}) << what;
        // The next save of any process clears it.
        ASSERT_EQ(SaveImageFilledWith(7), kReturned);
        EXPECT_EQ(Entries(), (std::vector<std::string>{"FACE.TVK", "script.txt"})) << what;
      }
    }
  }
}

// tarvik-replay or tarvik-convert run in the directory under a file-size
// limit; its standard output and error go to out.txt and err.txt.
struct LimitedRun : StoppedRun {
  std::string out, err;
};

std::string ProgramBeside(const char* variable, const char* name) {
  const char* named = std::getenv(variable);
  if (named != nullptr) return named;
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path().parent_path() / name).string();
}

LimitedRun RunUnderSizeLimit(rlim_t limit, const std::vector<std::string>& command,
                             const std::vector<std::pair<const char*, std::string>>& environment = {}) {
  pid_t child = fork();
  if (child == 0) {
    for (const auto& [name, value] : environment) setenv(name, value.c_str(), 1);
    int out = open("out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open("err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int none = open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || none < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || dup2(none, 0) < 0) _exit(120);
    rlimit size{limit, limit};
    if (setrlimit(RLIMIT_FSIZE, &size) != 0) _exit(121);
    testing_saves::BecomeCommand(command);
  }
  LimitedRun run{testing_saves::WaitForEnd(child), "", ""};
  run.out = testing_replay::ReadFileBytes("out.txt");
  run.err = testing_replay::ReadFileBytes("err.txt");
  std::filesystem::remove("out.txt");
  std::filesystem::remove("err.txt");
  return run;
}

StoppedRun RunWithSaveStopped(const char* step, int stopSignal, bool named) {
  return testing_saves::RunWithSaveStopped({ProgramBeside("TARVIK_REPLAY", "tarvik-replay"), "script.txt"}, "",
                                           {step, stopSignal, 1, named});
}

// The limit lets the report through but not the saved file.
TEST_F(InterruptedSave, AFileSizeLimitIsADiskFullInEveryProgram) {
  const Bytes old(1000, 'o');
  WriteHostFile("FACE.TVK", old);
  WriteHostFile("script.txt", "type FACE\nkey Enter\nmove 420 244\ndown\npass\ntype k\n");
  LimitedRun replay =
      RunUnderSizeLimit(200, {ProgramBeside("TARVIK_REPLAY", "tarvik-replay"), "--console", "script.txt"});
  EXPECT_EQ(replay.killedBy, 0);
  EXPECT_EQ(replay.exitCode, 0) << replay.err;
  EXPECT_NE(replay.out.find("Disk full in module TARVIK"), std::string::npos) << replay.out;
  EXPECT_EQ(ReadHostFile("FACE.TVK"), old);

  WriteHostFile("PAL", "0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n11\r\n12\r\n13\r\n14\r\n15\r\n");
  WriteHostFile("out.hex", "old");
  LimitedRun convert =
      RunUnderSizeLimit(100, {ProgramBeside("TARVIK_CONVERT", "tarvik-convert"), "export-palette", "PAL", "out.hex"});
  EXPECT_EQ(convert.killedBy, 0);
  EXPECT_EQ(convert.exitCode, 1) << convert.err;
  EXPECT_NE(convert.err.find("Disk full"), std::string::npos) << convert.err;
  EXPECT_EQ(ReadHostFile("out.hex"), files_testing::BytesOf("old"));

  EXPECT_EQ(Entries(), (std::vector<std::string>{"FACE.TVK", "PAL", "out.hex", "script.txt"}));
}

}  // namespace

namespace {

// A save where the file system refuses unnamed files, in the replay program
// itself: the temporary file it writes instead has the old file's
// permissions from its creation on, not only once it is renamed.
TEST_F(InterruptedSave, WhereUnnamedFilesAreRefusedTheTemporaryIsNeverWiderThanTheOldFile) {
  const mode_t umaskBefore = umask(022);
  const char* sanitizer = std::getenv("ASAN_OPTIONS");
  const std::string sanitizerOptions =
      std::string(sanitizer ? sanitizer : "") + (sanitizer ? ":" : "") + "verify_asan_link_order=0";
  struct Row {
    mode_t old;  // 0: no old file
    const char* notes;
  } rows[] = {{0600, "created 600\nfirst write 600\n"},
              {0640, "created 640\nfirst write 640\n"},
              {0, "created 644\nfirst write 644\n"}};
  for (const Row& row : rows) {
    std::filesystem::remove("FACE.TVK");
    if (row.old != 0) {
      WriteHostFile("FACE.TVK", ImageFileOf(1));
      ASSERT_EQ(chmod("FACE.TVK", row.old), 0);
    }
    WriteHostFile("script.txt", "type FACE\nkey Enter\nmove 420 244\ndown\npass\n");
    const std::string notes = (Directory() / "notes.txt").string();
    LimitedRun run = RunUnderSizeLimit(
        RLIM_INFINITY, {ProgramBeside("TARVIK_REPLAY", "tarvik-replay"), "--console", "script.txt"},
        {{"LD_PRELOAD", TARVIK_UNNAMED_FILES_REFUSED}, {"TARVIK_NOTES", notes}, {"ASAN_OPTIONS", sanitizerOptions}});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(testing_replay::ReadFileBytes(notes), row.notes) << "old mode " << std::oct << row.old;
    struct stat status {};
    ASSERT_EQ(stat("FACE.TVK", &status), 0);
    EXPECT_EQ(status.st_mode & 07777, row.old != 0 ? row.old : 0644) << std::oct << row.old;
    EXPECT_EQ(ReadHostFile("FACE.TVK").size(), 407u);
    std::filesystem::remove(notes);
    std::filesystem::remove("script.txt");
  }
  umask(umaskBefore);
}

}  // namespace
