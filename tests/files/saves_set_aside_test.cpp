// Saves set aside and finished as one: nothing takes its name before the
// end, every file does at the end, and a process that ends between leaves
// the old files as they were and temporaries the next save removes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "files/scratch_directory.h"
#include "host/file_services.h"
#include "posix/new_files.h"

namespace {

using files_testing::Bytes;
using files_testing::BytesOf;

const std::vector<std::string> kNames = {"A.PNG", "B.PNG", "C.PNG"};

void WriteAside(const std::string& name, const std::string& text) {
  host::OutputFile file = host::BeginWritingPath(name);
  host::WriteFileBytes(file, BytesOf(text));
  host::SetAside(file);
}

int Temporaries(const std::vector<std::string>& entries) {
  int count = 0;
  for (const std::string& entry : entries) count += entry.starts_with(".tarvik-save-") ? 1 : 0;
  return count;
}

class SavesSetAside : public files_testing::ScratchDirectory {
 protected:
  void TearDown() override {
    host::posix::AllowUnnamedFiles(true);
    ScratchDirectory::TearDown();
  }
};

TEST_F(SavesSetAside, TakeTheirNamesOnlyAtTheEndAndAllAtOnce) {
  for (bool unnamed : {true, false}) {
    host::posix::AllowUnnamedFiles(unnamed);
    WriteHostFile("B.PNG", "old");
    chmod("B.PNG", 0600);
    for (const std::string& name : kNames) WriteAside(name, "new " + name);
    // Before the end: the old file as it was, the new ones under temporary names.
    EXPECT_EQ(ReadHostFile("B.PNG"), BytesOf("old"));
    const std::vector<std::string> during = Entries();
    EXPECT_EQ(Temporaries(during), 3) << "unnamed " << unnamed;
    EXPECT_EQ(during.size(), 4u);
    const int free = files_testing::LowestFreeDescriptor();
    host::FinishSetAside();
    EXPECT_EQ(Entries(), kNames) << "unnamed " << unnamed;
    for (const std::string& name : kNames) EXPECT_EQ(ReadHostFile(name), BytesOf("new " + name));
    struct stat status {};
    ASSERT_EQ(stat("B.PNG", &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);                 // the old file's permissions
    EXPECT_LE(files_testing::LowestFreeDescriptor(), free);  // the directory's descriptor closed
    for (const std::string& name : kNames) std::filesystem::remove(name);
  }
}

TEST_F(SavesSetAside, AProcessEndingBeforeTheEndLeavesTheOldFilesAndTemporariesTheNextSaveRemoves) {
  WriteHostFile("A.PNG", "old");
  const pid_t child = fork();
  if (child == 0) {
    // Ends as a crash would: no clean-up of any kind.
    for (const std::string& name : kNames) WriteAside(name, "new");
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  std::vector<std::string> left = Entries();
  EXPECT_EQ(Temporaries(left), 3);
  EXPECT_EQ(left.size(), 4u);
  EXPECT_EQ(ReadHostFile("A.PNG"), BytesOf("old"));

  WriteAside("D.PNG", "next");
  host::FinishSetAside();
  EXPECT_EQ(Entries(), (std::vector<std::string>{"A.PNG", "D.PNG"}));
  EXPECT_EQ(ReadHostFile("A.PNG"), BytesOf("old"));
}

}  // namespace
