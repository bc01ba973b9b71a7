/*
 * Keeps work as pairs of files, an image and a palette with the same stem, in a folder under the
 * user's state folder. Each file is written whole under a temporary name and then renamed, and a
 * pair is listed only when both halves are there. An empty mark file beside a pair records that it
 * was brought back. Listing and clearing up first check that the folder is the user's own, and
 * give up without touching it if not.
 */
#include "recovery.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "files/image_file.h"
#include "files/text_file.h"

namespace host::window {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kNameStart = "recovered-";
constexpr std::string_view kImageExtension = ".tvk";
constexpr std::string_view kPaletteExtension = ".pal";
constexpr std::string_view kMarkExtension = ".back";
constexpr std::string_view kPartExtension = ".part";
// The most that the two digits of the counter in PairName can hold.
constexpr int kMostPairsASecond = 99;

std::string AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  // XDG_STATE_HOME and HOME count only as absolute paths; a relative one is ignored.
  if (value == nullptr || value[0] != '/') return {};
  return value;
}

// recovered-20261224T071503Z-4242-01: the time, the process, the counter
// telling apart the pairs of one second.
std::string PairName(std::time_t now, int counter) {
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  char name[96];
  // Printing with %s needs a terminated string; kNameStart views a whole literal, so its data is
  // one.
  std::snprintf(name, sizeof name, "%s%s-%ld-%02d", kNameStart.data(), stamp, static_cast<long>(getpid()), counter);
  return name;
}

std::string MarkOf(const RecoveryPair& pair) { return fs::path(pair.image).replace_extension(kMarkExtension).string(); }

// Writes the bytes under a temporary name beside the path, then gives them
// the path's name; the file is the user's alone whatever the umask.
bool WriteWhole(const std::string& path, std::string_view bytes) {
  const std::string part = path + std::string(kPartExtension);
  unlink(part.c_str());  // left by a run that ended while writing
  // O_EXCL refuses a name that exists, which is why the leftover has to go first; nothing already
  // there, a link included, is written through.
  int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd < 0) return false;
  bool written = fchmod(fd, S_IRUSR | S_IWUSR) == 0;
  for (std::size_t done = 0; written && done < bytes.size();) {
    ssize_t count = write(fd, bytes.data() + done, bytes.size() - done);
    // An interrupted write is tried again, and a short one goes on from where it stopped.
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0)
      written = false;
    else
      done += static_cast<std::size_t>(count);
  }
  // The call stands before the && here and below, so that the descriptor is closed even after a
  // failed write. Syncing before the rename keeps the final name from standing for bytes not yet
  // on the disk.
  written = fsync(fd) == 0 && written;
  written = close(fd) == 0 && written;
  if (written && rename(part.c_str(), path.c_str()) == 0) return true;
  unlink(part.c_str());
  return false;
}

std::string ImageBytes(const Work& work) {
  std::vector<std::uint8_t> bytes = files::ImageFileBytes(work.image, files::kBlockBufferOffset);
  return std::string(bytes.begin(), bytes.end());
}

std::string PaletteBytes(const Work& work) {
  std::string bytes;
  for (screen::ColourValue colour : work.colours) bytes += files::NumberLine(static_cast<float>(colour));
  return bytes;
}

// Makes each missing folder of the absolute path 0700, as the user's state
// folders are to be; the umask may not widen nor narrow them.
std::string MakeMissingFolders(const std::string& path) {
  // For /a/b/c this visits /a, /a/b and /a/b/c; at the last, end is npos and the prefix is the
  // whole path. Folders already there keep their permissions.
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    std::string prefix = path.substr(0, end);
    struct stat status {};
    if (!prefix.empty() && lstat(prefix.c_str(), &status) != 0) {
      if (errno != ENOENT) return "cannot reach " + prefix + ": " + std::strerror(errno);
      // EEXIST means that another process made the folder since the lstat, which serves as well.
      if (mkdir(prefix.c_str(), S_IRWXU) != 0 && errno != EEXIST)
        return "cannot make " + prefix + ": " + std::strerror(errno);
      chmod(prefix.c_str(), S_IRWXU);
    }
    if (end == std::string::npos) return {};
  }
}

// Why an existing folder is not the user's own, or empty.
std::string ForeignFolderFault(const std::string& folder) {
  // The owner and mode are read from this descriptor, so they belong to the very folder that was
  // opened, whatever the path comes to name meanwhile.
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    // Saved because the lstat below may overwrite errno.
    int error = errno;
    struct stat link {};
    // Asked before ENOTDIR, since opening a link with these flags can fail with that error too.
    if (lstat(folder.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) return folder + " is a symbolic link";
    if (error == ENOTDIR) return folder + " is not a folder";
    return "cannot open " + folder + ": " + std::strerror(error);
  }
  struct stat status {};
  int statResult = fstat(fd, &status);
  close(fd);
  if (statResult != 0) return "cannot open " + folder + ": " + std::strerror(errno);
  if (status.st_uid != geteuid()) return folder + " is not owned by you";
  // A folder of mode 0755 passes, one of 0775 does not.
  if ((status.st_mode & (S_IWGRP | S_IWOTH)) != 0) return folder + " is writable by others";
  return {};
}

}  // namespace

// Returns an empty string on success and otherwise the reason in words. The folders are made
// first, so that the check has one to open.
std::string MakeRecoveryFolder(const std::string& folder) {
  if (folder.empty() || folder[0] != '/') return "the recovery folder " + folder + " is not an absolute path";
  if (std::string fault = MakeMissingFolders(folder); !fault.empty()) return fault;
  return ForeignFolderFault(folder);
}

// Empty when neither variable holds an absolute path; MakeRecoveryFolder then refuses it. With
// only HOME set to /home/u the folder is /home/u/.local/state/tarvik.
std::string RecoveryFolder() {
  std::string base = AbsoluteVariable("XDG_STATE_HOME");
  if (base.empty()) {
    std::string home = AbsoluteVariable("HOME");
    if (home.empty()) return {};
    base = home + "/.local/state";
  }
  return base + "/tarvik";
}

// Chooses names and makes the folder, but no files: until the pair is written, another call in the
// same second gives the same names. There is no pair when the folder fails its check or all 99
// names are taken.
std::optional<RecoveryPair> NewRecoveryPair(const std::string& folder, std::time_t now) {
  if (!MakeRecoveryFolder(folder).empty()) return std::nullopt;
  std::error_code fault;
  for (int counter = 1; counter <= kMostPairsASecond; ++counter) {
    std::string stem = folder + "/" + PairName(now, counter);
    RecoveryPair pair{stem + std::string(kImageExtension), stem + std::string(kPaletteExtension)};
    if (!fs::exists(pair.image, fault) && !fs::exists(pair.palette, fault)) return pair;
  }
  return std::nullopt;
}

bool WriteRecoveryPair(const RecoveryPair& pair, const Work& work) {
  // The image is written only once the palette is in place. If it then fails, a new pair leaves a
  // lone palette, which KeptPairs passes over and RemoveLeftovers clears in time.
  return WriteWhole(pair.palette, PaletteBytes(work)) && WriteWhole(pair.image, ImageBytes(work));
}

void RemoveRecoveryPair(const RecoveryPair& pair) {
  // The image first: without it the pair is no longer offered.
  unlink(pair.image.c_str());
  unlink(pair.palette.c_str());
  unlink(MarkOf(pair).c_str());
}

void MarkBroughtBack(const RecoveryPair& pair) {
  // Without O_EXCL, marking a pair twice is no failure.
  int fd = open(MarkOf(pair).c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC, S_IRUSR | S_IWUSR);
  if (fd >= 0) close(fd);
}

// Oldest first, which NewestRecoveryPair and KeptPairNumbered rely on. An error while reading the
// folder ends the list early, with the pairs found so far.
std::vector<KeptPair> KeptPairs(const std::string& folder) {
  std::vector<KeptPair> pairs;
  std::vector<struct timespec> written;
  std::error_code fault;
  if (!ForeignFolderFault(folder).empty()) return pairs;
  for (fs::directory_iterator at(folder, fault), end; !fault && at != end; at.increment(fault)) {
    const fs::directory_entry& entry = *at;
    std::string name = entry.path().filename().string();
    if (!name.starts_with(kNameStart) || !name.ends_with(kImageExtension)) continue;
    fs::path palette = entry.path();
    palette.replace_extension(kPaletteExtension);
    struct stat status {};
    // lstat does not follow links, so a link named like an image is passed over.
    if (lstat(entry.path().c_str(), &status) != 0 || !S_ISREG(status.st_mode)) continue;
    if (!fs::is_regular_file(fs::symlink_status(palette, fault))) continue;
    KeptPair pair{{entry.path().string(), palette.string()}, status.st_mtime};
    pair.broughtBack = fs::is_regular_file(fs::symlink_status(MarkOf(pair.files), fault));
    // Kept at the same index as the pair, because KeptPair holds whole seconds only and the sort
    // needs the finer time.
    written.push_back(status.st_mtim);
    pairs.push_back(pair);
  }
  // In the order written, to the nanosecond the folder keeps.
  std::vector<std::size_t> order(pairs.size());
  for (std::size_t k = 0; k < order.size(); ++k) order[k] = k;
  // Equal times fall back to the name, so the order does not depend on how the folder lists its
  // files.
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    if (written[a].tv_sec != written[b].tv_sec) return written[a].tv_sec < written[b].tv_sec;
    if (written[a].tv_nsec != written[b].tv_nsec) return written[a].tv_nsec < written[b].tv_nsec;
    return pairs[a].files.image < pairs[b].files.image;
  });
  std::vector<KeptPair> sorted;
  sorted.reserve(order.size());
  for (std::size_t k : order) sorted.push_back(pairs[k]);
  return sorted;
}

std::optional<RecoveryPair> NewestRecoveryPair(const std::string& folder) {
  std::vector<KeptPair> pairs = KeptPairs(folder);
  if (pairs.empty()) return std::nullopt;
  return pairs.back().files;
}

// Numbers count from 1, the oldest, and shift when an older pair is removed; 0, negatives and
// numbers past the end give nothing.
std::optional<RecoveryPair> KeptPairNumbered(const std::string& folder, int number) {
  std::vector<KeptPair> pairs = KeptPairs(folder);
  if (number < 1 || static_cast<std::size_t>(number) > pairs.size()) return std::nullopt;
  return pairs[static_cast<std::size_t>(number - 1)].files;
}

void RemoveLeftovers(const std::string& folder, std::time_t now) {
  if (!ForeignFolderFault(folder).empty()) return;
  std::error_code fault;
  // Gathered first and removed after the walk, so that the folder does not change while it is
  // being read.
  std::vector<fs::path> leftovers;
  for (fs::directory_iterator at(folder, fault), end; !fault && at != end; at.increment(fault)) {
    const fs::path& path = at->path();
    const std::string name = path.filename().string();
    if (!name.starts_with(kNameStart)) continue;
    struct stat status {};
    // The age limit spares a run still at work, whose palette stands alone until its image is
    // written.
    if (lstat(path.c_str(), &status) != 0 || now - status.st_mtime <= kLeftoverAge) continue;
    // A part, or a half (or mark) without the other half it goes with.
    fs::path other = path;
    if (name.ends_with(kImageExtension))
      other.replace_extension(kPaletteExtension);
    else if (name.ends_with(kPaletteExtension) || name.ends_with(kMarkExtension))
      other.replace_extension(kImageExtension);
    else if (!name.ends_with(kPartExtension))
      continue;
    // A part has no other half, so its path is unchanged and it goes at once; a .pal goes only if
    // its .tvk is missing.
    if (other == path || !fs::exists(fs::symlink_status(other, fault))) leftovers.push_back(path);
  }
  for (const fs::path& path : leftovers) unlink(path.c_str());
}

void RemoveOldRecoveryPairs(const std::string& folder, std::time_t now) {
  // KeptPairs has finished its list before the first removal. A pair exactly as old as the
  // lifetime stays.
  for (const KeptPair& pair : KeptPairs(folder))
    if (now - pair.written > kRecoveryPairLifetime) RemoveRecoveryPair(pair.files);
}

}  // namespace host::window
