// How full names meet the host's file system: matching without regard to
// case, locks against other programs, refusals, and saves that lose nothing.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "files/image_file.h"
#include "files/scratch_directory.h"
#include "files/text_file.h"
#include "host/file_services.h"
#include "posix/host_names.h"
#include "posix/signals.h"
#include "support/end_state.h"

namespace {

using files::FileMode;
using files_testing::Bytes;
using runtime::ErrorCode;
using testing_end::Code;
using testing_end::EndStateOf;
using testing_end::kReturned;

constexpr std::size_t kBufferBytes = 1604;
constexpr std::uint16_t kBufferOffset = 122;

Bytes ImageFileOf(std::uint8_t fill) {
  Bytes bytes(407, fill);
  const std::uint8_t header[] = {0xFD, 0x00, 0x00, 0x7A, 0x00, 0x90, 0x01};
  std::copy(std::begin(header), std::end(header), bytes.begin());
  return bytes;
}

// The first data byte that LoadMemoryImage put into a fresh buffer, or -1
// with the end state when it failed.
int LoadedFill(std::string_view name) {
  std::array<std::uint8_t, kBufferBytes> buffer{};
  int end = EndStateOf([&] { files::LoadMemoryImage(name, buffer); });
  return end == kReturned ? buffer[0] : -1000 - end;
}

int SaveImageFilledWith(std::string_view name, std::uint8_t fill) {
  Bytes data(400, fill);
  return EndStateOf([&] { files::SaveMemoryImage(name, data, kBufferOffset); });
}

int SaveStartUpPalette(std::string_view name) {
  return EndStateOf([&] {
    files::OpenFile(name, 1, FileMode::Output);
    for (int i = 0; i < 16; ++i) files::WriteNumberLine(1, static_cast<float>(i));
    files::CloseFile(1);
  });
}

// Another program's hold on a file.
struct OutsideLock {
  int fd;
  OutsideLock(const std::string& path, int kind) : fd(open(path.c_str(), O_RDONLY)) {
    EXPECT_EQ(flock(fd, kind | LOCK_NB), 0) << path;
  }
  ~OutsideLock() { close(fd); }
};

bool OutsideCanLock(const std::string& path, int kind) {
  int fd = open(path.c_str(), O_RDONLY);
  bool locked = flock(fd, kind | LOCK_NB) == 0;
  close(fd);
  return locked;
}

// Runs the action in a child process (to change its limits) and returns the
// child's exit status.
int RunInChild(const std::function<int()>& action) {
  pid_t child = fork();
  if (child == 0) _exit(action());
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class FileServices : public files_testing::ScratchDirectory {
 protected:
  // The access checks of a user without rights: 0, or the number of the
  // first that fails.
  static int FirstFailingFileAccessCheck();
  int FirstFailingDirectoryAccessCheck() const;
};

TEST_F(FileServices, NamesMatchHostEntriesWithoutRegardToCase) {
  WriteHostFile("face.tvk", ImageFileOf(1));
  EXPECT_EQ(LoadedFill("FACE"), 1);
  EXPECT_EQ(LoadedFill("face.TVK"), 1);
  // Saving replaces the entry that matched; no second spelling appears.
  ASSERT_EQ(SaveImageFilledWith("Face", 2), kReturned);
  EXPECT_EQ(Entries(), std::vector<std::string>{"face.tvk"});
  EXPECT_EQ(ReadHostFile("face.tvk"), ImageFileOf(2));

  std::filesystem::create_directory("Icons");
  WriteHostFile("Icons/Smile.Tvk", ImageFileOf(3));
  EXPECT_EQ(LoadedFill("icons\\smile"), 3);
  ASSERT_EQ(SaveImageFilledWith("ICONS\\new", 4), kReturned);
  EXPECT_EQ(Entries("Icons"), (std::vector<std::string>{"NEW.TVK", "Smile.Tvk"}));
}

TEST_F(FileServices, TheExactUpperCaseSpellingWinsAmongSeveral) {
  WriteHostFile("Face.tvk", ImageFileOf(1));
  WriteHostFile("FACE.TVK", ImageFileOf(2));
  WriteHostFile("face.tvk", ImageFileOf(3));
  EXPECT_EQ(LoadedFill("face"), 2);
  ASSERT_EQ(SaveImageFilledWith("face", 4), kReturned);
  EXPECT_EQ(ReadHostFile("FACE.TVK"), ImageFileOf(4));
  EXPECT_EQ(ReadHostFile("face.tvk"), ImageFileOf(3));
}

TEST_F(FileServices, AnEmptyExtensionNamesTheFileWithoutOne) {
  WriteHostFile("FACE", ImageFileOf(5));
  EXPECT_EQ(LoadedFill("face."), 5);
}

TEST_F(FileServices, AFileLockedByAnotherProgramIsRefused) {
  WriteHostFile("FACE.TVK", ImageFileOf(1));
  {
    OutsideLock writer("FACE.TVK", LOCK_EX);
    EXPECT_EQ(LoadedFill("FACE"), -1000 - Code(ErrorCode::PermissionDenied));
    EXPECT_EQ(SaveImageFilledWith("FACE", 2), Code(ErrorCode::PermissionDenied));
  }
  {
    OutsideLock reader("FACE.TVK", LOCK_SH);
    EXPECT_EQ(LoadedFill("FACE"), 1);  // readers share
    EXPECT_EQ(SaveImageFilledWith("FACE", 2), Code(ErrorCode::PermissionDenied));
  }
  EXPECT_EQ(ReadHostFile("FACE.TVK"), ImageFileOf(1));
  EXPECT_EQ(Entries(), std::vector<std::string>{"FACE.TVK"});
}

TEST_F(FileServices, AnOpenFileIsLockedAgainstOtherPrograms) {
  WriteHostFile("PAL", "1\r\n");
  files::OpenFile("PAL", 1, FileMode::Input);
  EXPECT_TRUE(OutsideCanLock("PAL", LOCK_SH));
  EXPECT_FALSE(OutsideCanLock("PAL", LOCK_EX));
  files::CloseFile(1);

  files::OpenFile("PAL", 1, FileMode::Output);
  EXPECT_FALSE(OutsideCanLock("PAL", LOCK_SH));
  files::CloseFile(1);
  EXPECT_TRUE(OutsideCanLock("PAL", LOCK_EX));
}

struct FailedSave {
  std::string what;
  std::string oldFile;
  rlim_t sizeLimit;
  std::function<int()> save;
};

TEST_F(FileServices, ASaveThatRunsOutOfSpaceReportsDiskFullAndKeepsTheOldFile) {
  const std::vector<FailedSave> cases = {
      {"image", "FACE.TVK", 100, [] { return SaveImageFilledWith("FACE", 7); }},
      {"palette", "PAL", 10, [] { return SaveStartUpPalette("pal"); }},
  };
  for (const FailedSave& c : cases) {
    const Bytes old = files_testing::BytesOf(std::string(1000, 'o') + c.what);
    WriteHostFile(c.oldFile, old);
    int status = RunInChild([&] {
      host::posix::PrepareSignals();
      rlimit limit{c.sizeLimit, c.sizeLimit};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 1;
      return c.save();
    });
    EXPECT_EQ(status, Code(ErrorCode::DiskFull)) << c.what;
    EXPECT_EQ(ReadHostFile(c.oldFile), old) << c.what;
    EXPECT_EQ(Entries(), std::vector<std::string>{c.oldFile}) << c.what;  // the new file is gone
    std::filesystem::remove(c.oldFile);
  }
  // A new file that cannot be written leaves nothing behind.
  int status = RunInChild([] {
    host::posix::PrepareSignals();
    rlimit limit{100, 100};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 1;
    return SaveImageFilledWith("NEW", 7);
  });
  EXPECT_EQ(status, Code(ErrorCode::DiskFull));
  EXPECT_EQ(Entries(), std::vector<std::string>{});
}

TEST_F(FileServices, NoFreeDescriptorIsTooManyFiles) {
  WriteHostFile("FACE.TVK", ImageFileOf(1));
  int status = RunInChild([] {
    int lowest = files_testing::LowestFreeDescriptor();
    rlimit limit{static_cast<rlim_t>(lowest), static_cast<rlim_t>(lowest)};
    if (setrlimit(RLIMIT_NOFILE, &limit) != 0) return 1;
    int load = LoadedFill("FACE");
    int save = SaveImageFilledWith("FACE", 2);
    return load == -1000 - Code(ErrorCode::TooManyFiles) && save == Code(ErrorCode::TooManyFiles) ? 0 : 2;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(ReadHostFile("FACE.TVK"), ImageFileOf(1));
}

TEST_F(FileServices, LinksDoNotLeadOutOfTheStartingDirectory) {
  std::filesystem::path outside = Directory().string() + "-outside";
  std::filesystem::create_directory(outside);
  WriteHostFile((outside / "SECRET.TVK").string(), ImageFileOf(9));
  std::filesystem::create_symlink(outside / "SECRET.TVK", "LINK.TVK");
  std::filesystem::create_directory_symlink(outside, "OUT");

  EXPECT_EQ(LoadedFill("LINK"), -1000 - Code(ErrorCode::PathFileAccessError));
  EXPECT_EQ(SaveImageFilledWith("LINK", 1), Code(ErrorCode::PathFileAccessError));
  EXPECT_EQ(LoadedFill("OUT\\SECRET"), -1000 - Code(ErrorCode::PathNotFound));
  EXPECT_EQ(SaveImageFilledWith("OUT\\NEW", 1), Code(ErrorCode::PathNotFound));

  EXPECT_EQ(ReadHostFile((outside / "SECRET.TVK").string()), ImageFileOf(9));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside), std::filesystem::directory_iterator()), 1);
  std::filesystem::remove_all(outside);
}

// Where the host names files in UTF-8 (the browser edition), a typed ü is
// kept as the character ü and found again as typed; an entry whose name is
// no UTF-8 is no file of the editor's there.
TEST_F(FileServices, NamesInUnicodeAreSpelledAsTheEditorShowsThem) {
  struct InUnicode {
    InUnicode() { host::posix::NameFilesInUnicode(true); }
    ~InUnicode() { host::posix::NameFilesInUnicode(false); }
  };
  std::optional<InUnicode> inUnicode(std::in_place);
  // clang-format off
  const std::string uber = "\xC3\xBC" "BER.TVK";  // üBER.TVK in UTF-8
  EXPECT_EQ(SaveImageFilledWith("\x81" "ber", 4), kReturned);
  EXPECT_EQ(Entries(), std::vector<std::string>{uber});
  EXPECT_EQ(ReadHostFile(uber), ImageFileOf(4));
  EXPECT_EQ(LoadedFill("\x81" "BER"), 4);
  EXPECT_EQ(LoadedFill("\x9A" "BER"), -1000 - Code(ErrorCode::FileNotFound));  // Ü is another letter
  EXPECT_EQ(SaveImageFilledWith("\x81" "BER", 5), kReturned);  // replaced, not added
  EXPECT_EQ(Entries(), std::vector<std::string>{uber});
  std::filesystem::create_directory("\xC3\xA4" "RGER");  // äRGER: a folder is found the same way
  EXPECT_EQ(SaveImageFilledWith("\x84" "rger\\x", 6), kReturned);
  EXPECT_EQ(Entries("\xC3\xA4" "RGER"), std::vector<std::string>{"X.TVK"});
  WriteHostFile("\x84" "RGER.TVK", ImageFileOf(7));  // raw bytes: no UTF-8
  EXPECT_EQ(LoadedFill("\x84" "RGER"), -1000 - Code(ErrorCode::FileNotFound));
  inUnicode.reset();
  EXPECT_EQ(LoadedFill("\x84" "RGER"), 7);
  EXPECT_EQ(LoadedFill("\x81" "BER"), -1000 - Code(ErrorCode::FileNotFound));
  // clang-format on
}

// A long name is found under its alias: a load reads the long-named file, a
// save replaces it whole under its long name (its permissions kept) and adds
// nothing, and an alias no entry has is a new name, created as typed.
TEST_F(FileServices, LongNamesAreReadAndReplacedThroughTheirAliases) {
  WriteHostFile("spaceship.tvk", ImageFileOf(1));
  WriteHostFile("ab.c.tvk", ImageFileOf(2));
  WriteHostFile("FACE.TVK", ImageFileOf(3));
  WriteHostFile("warm colours.pal", "1\r\n");
  std::filesystem::create_directory("Long Folder Name");
  WriteHostFile("Long Folder Name/older-icon.tvk", ImageFileOf(7));
  chmod("spaceship.tvk", 0640);
  struct stat before {};
  ASSERT_EQ(stat("spaceship.tvk", &before), 0);

  EXPECT_EQ(LoadedFill("spaces~1"), 1);
  EXPECT_EQ(LoadedFill("C:\\ABC~1.TVK"), 2);
  EXPECT_EQ(LoadedFill("longfo~1\\older-~1"), 7);
  ASSERT_EQ(SaveImageFilledWith("SPACES~1.TVK", 4), kReturned);
  ASSERT_EQ(SaveStartUpPalette("warmco~1.pal"), kReturned);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"FACE.TVK", "Long Folder Name", "ab.c.tvk", "spaceship.tvk",
                                                 "warm colours.pal"}));
  EXPECT_EQ(ReadHostFile("spaceship.tvk"), ImageFileOf(4));
  EXPECT_EQ(ReadHostFile("ab.c.tvk"), ImageFileOf(2));
  EXPECT_EQ(ReadHostFile("FACE.TVK"), ImageFileOf(3));
  EXPECT_EQ(ReadHostFile("warm colours.pal").size(), 54u);
  struct stat after {};
  ASSERT_EQ(stat("spaceship.tvk", &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino) << "written in place, not replaced";
  EXPECT_EQ(after.st_mode & 07777, 0640u);

  EXPECT_EQ(LoadedFill("SPACES~2"), -1000 - Code(ErrorCode::FileNotFound));
  ASSERT_EQ(SaveImageFilledWith("spaces~2", 5), kReturned);
  EXPECT_EQ(ReadHostFile("SPACES~2.TVK"), ImageFileOf(5));
  EXPECT_EQ(ReadHostFile("spaceship.tvk"), ImageFileOf(4));
}

// An alias a load, a save or a listing went through keeps its file when a
// newcomer would take its number, until the next run: a save through it
// replaces that file, or makes it anew when it has gone, and never the
// newcomer, which is found under a number of its own.
TEST_F(FileServices, AnAliasUsedKeepsItsFileWhenANewcomerWouldTakeItsNumber) {
  struct Case {
    std::string name;
    std::function<void()> use;  // goes through SPACES~1 (spaceship.tvk)
  };
  const std::vector<Case> cases = {
      {"a load", [] { EXPECT_EQ(LoadedFill("SPACES~1.TVK"), 1); }},
      {"a save", [] { ASSERT_EQ(SaveImageFilledWith("spaces~1", 1), kReturned); }},
      {"a listing",
       [] {
         const std::vector<host::ShownEntry> shown = host::ShownEntriesOf(".");
         ASSERT_EQ(shown.size(), 1u);
         EXPECT_EQ(shown[0].driveName, "SPACES~1.TVK");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::ForgetHeldAliases();
    for (const std::string& entry : Entries()) std::filesystem::remove(entry);
    WriteHostFile("spaceship.tvk", ImageFileOf(1));
    c.use();
    WriteHostFile("spaceship-v2.tvk", ImageFileOf(2));  // the rule numbers it first
    EXPECT_EQ(LoadedFill("SPACES~1.TVK"), 1);
    EXPECT_EQ(LoadedFill("SPACES~2.TVK"), 2);
    ASSERT_EQ(SaveImageFilledWith("SPACES~1.TVK", 3), kReturned);
    EXPECT_EQ(ReadHostFile("spaceship.tvk"), ImageFileOf(3));
    EXPECT_EQ(ReadHostFile("spaceship-v2.tvk"), ImageFileOf(2));
    std::vector<std::string> shown;
    for (const host::ShownEntry& entry : host::ShownEntriesOf("."))
      shown.push_back(entry.hostName + " " + entry.driveName);
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::string>{"spaceship-v2.tvk SPACES~2.TVK", "spaceship.tvk SPACES~1.TVK"}));
    EXPECT_EQ(host::FindHostEntry(".", "SPACES~1.TVK"), "spaceship.tvk");

    std::filesystem::remove("spaceship.tvk");
    ASSERT_EQ(SaveImageFilledWith("SPACES~1.TVK", 4), kReturned);
    EXPECT_EQ(ReadHostFile("spaceship.tvk"), ImageFileOf(4)) << "made anew under its own name";
    EXPECT_EQ(ReadHostFile("spaceship-v2.tvk"), ImageFileOf(2));

    // A new run sees the folder as it is.
    host::ForgetHeldAliases();
    EXPECT_EQ(LoadedFill("SPACES~1.TVK"), 2);
  }
}

// In a host that names files in UTF-8, a long name beyond ASCII, or one with
// a character the PC character set lacks, is reached by its alias too.
TEST_F(FileServices, LongUnicodeNamesAreReachedThroughTheirAliases) {
  struct InUnicode {
    InUnicode() { host::posix::NameFilesInUnicode(true); }
    ~InUnicode() { host::posix::NameFilesInUnicode(false); }
  } inUnicode;
  // clang-format off
  WriteHostFile("\xC3\xBC" "ber-long.tvk", ImageFileOf(1));      // über-long.tvk
  WriteHostFile("\xE6\x97\xA5" ".tvk", ImageFileOf(2));         // a character the PC set lacks
  EXPECT_EQ(LoadedFill("_BER-L~1"), 1);
  EXPECT_EQ(LoadedFill("_~1"), 2);
  ASSERT_EQ(SaveImageFilledWith("_~1", 3), kReturned);
  EXPECT_EQ(ReadHostFile("\xE6\x97\xA5" ".tvk"), ImageFileOf(3));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"\xC3\xBC" "ber-long.tvk", "\xE6\x97\xA5" ".tvk"}));
  // clang-format on
}

TEST_F(FileServices, SavingKeepsTheOldFilesPermissions) {
  WriteHostFile("FACE.TVK", ImageFileOf(1));
  chmod("FACE.TVK", 0640);
  ASSERT_EQ(SaveImageFilledWith("FACE", 2), kReturned);
  struct stat status {};
  ASSERT_EQ(stat("FACE.TVK", &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
}

// Permissions do not bind the superuser, so the checks run in a child that
// gives up its rights first; it exits with the number of the first failing
// check.
int GiveUpRights(const std::filesystem::path& directory) {
  constexpr uid_t kNobody = 65534;
  if (geteuid() != 0) return 0;
  for (const char* path : {".", "FACE.TVK", "LOCKED"})
    if (chown((directory / path).c_str(), kNobody, kNobody) != 0) return 100;
  if (setgid(kNobody) != 0 || setuid(kNobody) != 0) return 101;
  return 0;
}

int FileServices::FirstFailingFileAccessCheck() {
  const int kAccess = Code(ErrorCode::PathFileAccessError);
  chmod("FACE.TVK", 0444);
  if (SaveImageFilledWith("FACE", 2) != kAccess) return 1;
  chmod("FACE.TVK", 0222);
  if (LoadedFill("FACE") != -1000 - kAccess) return 2;
  chmod("FACE.TVK", 0644);
  if (ReadHostFile("FACE.TVK") != ImageFileOf(1)) return 3;
  return 0;
}

int FileServices::FirstFailingDirectoryAccessCheck() const {
  const int kAccess = Code(ErrorCode::PathFileAccessError);
  chmod("LOCKED", 0555);
  if (SaveImageFilledWith("LOCKED\\NEW", 2) != kAccess) return 4;
  chmod("LOCKED", 0);
  if (LoadedFill("LOCKED\\NEW") != -1000 - kAccess) return 5;
  if (SaveImageFilledWith("LOCKED\\NEW", 2) != kAccess) return 6;
  chmod("LOCKED", 0755);
  if (Entries("LOCKED") != std::vector<std::string>{}) return 7;
  return 0;
}

TEST_F(FileServices, FilesAndDirectoriesTheUserMayNotUseAreAccessErrors) {
  WriteHostFile("FACE.TVK", ImageFileOf(1));
  std::filesystem::create_directory("LOCKED");
  int status = RunInChild([this] {
    if (const int failed = GiveUpRights(Directory())) return failed;
    if (const int failed = FirstFailingFileAccessCheck()) return failed;
    return FirstFailingDirectoryAccessCheck();
  });
  EXPECT_EQ(status, 0);
}

TEST_F(FileServices, NoOperationLeavesADescriptorOpen) {
  WriteHostFile("FACE.TVK", ImageFileOf(1));
  WriteHostFile("SHORT.TVK", Bytes{0xFD, 0, 0});
  std::filesystem::create_directory("DIR");
  const int freeAtStart = files_testing::LowestFreeDescriptor();
  LoadedFill("FACE");
  LoadedFill("SHORT");
  LoadedFill("DIR\\MISSING");
  LoadedFill("DIR");
  SaveImageFilledWith("FACE", 2);
  SaveImageFilledWith("DIR", 2);
  SaveImageFilledWith("NODIR\\X", 2);
  {
    OutsideLock reader("FACE.TVK", LOCK_SH);
    SaveImageFilledWith("FACE", 3);
    EXPECT_EQ(SaveStartUpPalette("FACE.TVK"), Code(ErrorCode::PermissionDenied));
  }
  EXPECT_EQ(files_testing::LowestFreeDescriptor(), freeAtStart);
}

}  // namespace
