/*
 * Keeps the picture and palette of a run that ended on an error as a pair of files, and finds the
 * newest such pair again. KeepIconOnError picks the folder, has it made and checked, and then has
 * KeepRecoveryPair write the palette before the image. NewestRecoveryPair runs the same ownership
 * check before it reads, and relies on the names sorting by time. The picture and palette come
 * from the editor's shared state, so they must still be in place when the run ends.
 */
#include "recovery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <span>
#include <system_error>

#include "quietly.h"
#include "editor/editor_state.h"
#include "editor/layout.h"
#include "files/image_file.h"
#include "files/text_file.h"
#include "screen/drawing/block.h"

namespace host::window {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNameStart = "recovered-";
constexpr std::string_view kImageExtension = ".tvk";
constexpr std::string_view kPaletteExtension = ".pal";
constexpr int kPaletteFileNumber = 1;
// The counter is printed with two digits, so names of one second sort in order up to 99; a 100
// would sort before 99.
constexpr int kMostPairsASecond = 99;

std::string AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  // XDG_STATE_HOME and HOME count only as absolute paths; a relative one is ignored.
  if (value == nullptr || value[0] != '/') return {};
  return value;
}

// recovered-20261224T071503Z-01, the counter telling apart pairs of one second.
std::string PairName(std::time_t now, int counter) {
  // UTC keeps the names rising with time, where local time would repeat an hour when summer time
  // ends.
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  char name[64];
  std::snprintf(name, sizeof name, "%s%s-%02d", kNameStart.data(), stamp, counter);
  return name;
}

// The bytes SAVE IMAGE would write now: what BlockBuffer holds, with the
// preview captured over its start.
std::array<std::uint8_t, files::kBlockBufferBytes> PreviewBlock() {
  // The capture goes into a copy, so the editor's own BlockBuffer stays as it was.
  std::array<std::uint8_t, files::kBlockBufferBytes> block = editor::State().BlockBuffer;
  screen::CaptureBlock(editor::kPreviewLeft, editor::kPreviewTop, editor::kPreviewRight, editor::kPreviewBottom,
                       block);
  return block;
}

// Called inside RunQuietly, which turns an error raised here into false.
void WritePalette(const std::string& path) {
  files::OpenFileAtPath(path, kPaletteFileNumber, files::FileMode::Output);
  for (float value : editor::State().PaletteTable) files::WriteNumberLine(kPaletteFileNumber, value);
  files::CloseFile(kPaletteFileNumber);
}

// Makes each missing folder of the absolute path 0700, as the user's state
// folders are to be; the umask may not widen nor narrow them.
std::string MakeMissingFolders(const std::string& path) {
  // The search starts at 1 to pass the root slash: /home/u gives /home, then, with no slash left,
  // the whole path, and the loop ends.
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    std::string prefix = path.substr(0, end);
    struct stat status {};
    // lstat does not follow links, so a dangling link counts as present and nothing is made in its
    // place. A folder already there keeps its mode.
    if (!prefix.empty() && lstat(prefix.c_str(), &status) != 0) {
      if (errno != ENOENT) return "cannot reach " + prefix + ": " + std::strerror(errno);
      // EEXIST is no failure: another process may have made the folder since the lstat.
      if (mkdir(prefix.c_str(), S_IRWXU) != 0 && errno != EEXIST)
        return "cannot make " + prefix + ": " + std::strerror(errno);
      chmod(prefix.c_str(), S_IRWXU);
    }
    if (end == std::string::npos) return {};
  }
}

// Why an existing folder is not the user's own, or empty.
std::string ForeignFolderFault(const std::string& folder) {
  // The checks below read the opened folder through its descriptor, so they hold for one and the
  // same folder even if the path is changed meanwhile.
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // Saved because the lstat below may overwrite errno.
    int error = errno;
    struct stat link {};
    // Asked before ENOTDIR, since Linux gives that error for a link too when O_DIRECTORY and
    // O_NOFOLLOW are combined.
    if (lstat(folder.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) return folder + " is a symbolic link";
    if (error == ENOTDIR) return folder + " is not a folder";
    return "cannot open " + folder + ": " + std::strerror(error);
  }
  struct stat status {};
  int statResult = fstat(fd, &status);
  close(fd);
  if (statResult != 0) return "cannot open " + folder + ": " + std::strerror(errno);
  if (status.st_uid != geteuid()) return folder + " is not owned by you";
  // Reading by others is accepted: 0755 passes, 0775 does not.
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) return folder + " is writable by others";
  return {};
}

}  // namespace

std::string MakeRecoveryFolder(const std::string& folder) {
  if (folder.empty() || folder[0] != '/') return "the recovery folder " + folder + " is not an absolute path";
  if (std::string fault = MakeMissingFolders(folder); !fault.empty()) return fault;
  return ForeignFolderFault(folder);
}

std::string RecoveryFolder() {
  std::string base = AbsoluteVariable("XDG_STATE_HOME");
  if (base.empty()) {
    std::string home = AbsoluteVariable("HOME");
    if (home.empty()) return {};
    base = home + "/.local/state";
  }
  return base + "/tarvik";
}

std::optional<RecoveryPair> KeepRecoveryPair(const std::string& folder, std::time_t now) {
  if (!MakeRecoveryFolder(folder).empty()) return std::nullopt;
  std::error_code fault;
  RecoveryPair pair;
  for (int counter = 1;; ++counter) {
    if (counter > kMostPairsASecond) return std::nullopt;
    std::string stem = folder + "/" + PairName(now, counter);
    pair = {stem + std::string(kImageExtension), stem + std::string(kPaletteExtension)};
    // Either file takes the number, so a palette left without its image is not overwritten; the
    // next counter is tried.
    if (!fs::exists(pair.image, fault) && !fs::exists(pair.palette, fault)) break;
  }
  // The image goes last: a pair is complete once its image is there. The
  // files are created private rather than narrowed once written.
  const mode_t umaskBefore = umask(S_IRWXG | S_IRWXO);
  bool kept = RunQuietly([&] {
    std::array<std::uint8_t, files::kBlockBufferBytes> block = PreviewBlock();
    WritePalette(pair.palette);
    files::SaveMemoryImageAtPath(pair.image, std::span(block).first(files::kImageDataBytes),
                                 files::kBlockBufferOffset);
  });
  // The umask belongs to the whole process, so it is put back whether or not the writing
  // succeeded.
  umask(umaskBefore);
  if (!kept) {
    files::CloseAllFiles();  // a palette half written is dropped, not finished
    return std::nullopt;
  }
  return pair;
}

std::optional<RecoveryPair> NewestRecoveryPair(const std::string& folder) {
  std::error_code fault;
  std::optional<RecoveryPair> newest;
  // A missing folder fails this check too, so looking for a pair never creates one.
  if (!ForeignFolderFault(folder).empty()) return newest;
  std::string newestName;
  for (fs::directory_iterator at(folder, fault), end; !fault && at != end; at.increment(fault)) {
    const fs::directory_entry& entry = *at;
    std::string name = entry.path().filename().string();
    if (!name.starts_with(kNameStart) || !name.ends_with(kImageExtension)) continue;
    fs::path palette = entry.path();
    palette.replace_extension(kPaletteExtension);
    if (!entry.is_regular_file(fault) || !fs::is_regular_file(palette, fault)) continue;
    // Directory order is unspecified, so names are compared: 20261224T071503Z-02 beats
    // 20261224T071503Z-01.
    if (newest && name < newestName) continue;
    newestName = name;
    newest = RecoveryPair{entry.path().string(), palette.string()};
  }
  return newest;
}

void KeepIconOnError(int endState) {
  if (endState == 0) return;
  std::string folder = RecoveryFolder();
  std::optional<RecoveryPair> pair;
  if (!folder.empty()) {
    // KeepRecoveryPair makes the same check but returns only nothing, so it is made here first to
    // have the reason to print.
    if (std::string refusal = MakeRecoveryFolder(folder); !refusal.empty()) {
      std::fprintf(stderr, "tarvik: the icon is not kept: %s\n", refusal.c_str());
      std::fflush(stderr);
      return;
    }
    pair = KeepRecoveryPair(folder, std::time(nullptr));
  }
  if (pair) {
    std::fprintf(stderr, "tarvik: the icon is kept in %s with its palette %s\n", pair->image.c_str(),
                 pair->palette.c_str());
  } else {
    std::fprintf(stderr, "tarvik: the icon could not be kept in %s\n",
                 folder.empty() ? "a recovery folder (neither XDG_STATE_HOME nor HOME is set)" : folder.c_str());
  }
  std::fflush(stderr);
}

}  // namespace host::window
