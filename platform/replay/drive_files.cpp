#include "drive_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include "host/file_services.h"
#include "sha256.h"

namespace host::replay {
namespace {

// The editor's files are a few hundred bytes; a folder may hold far larger
// ones, which would only slow the start of a recording.
constexpr std::uintmax_t kLargestSummed = 16u << 20;

constexpr std::string_view kDriveRoot = "C:\\";

// Calls `each` with the name of every entry of `directory` but "." and "..";
// false when it cannot be read.
template <typename Each>
bool ForEachEntry(const char* directory, Each each) {
  std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(directory), closedir);
  if (!dir) return false;
  while (const dirent* entry = readdir(dir.get())) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") each(std::string(name));
  }
  return true;
}

// Files are read through stdio and folders through POSIX calls, not streams
// or std::filesystem: the browser edition records too, and those would bring
// it the whole of the locale library and tens of kilobytes more.
using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File Open(const std::string& path, const char* mode) { return File(std::fopen(path.c_str(), mode), std::fclose); }

}  // namespace

std::optional<std::vector<std::string>> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  if (!ForEachEntry(folder.c_str(), [&names](std::string name) { names.push_back(std::move(name)); }))
    return std::nullopt;
  return names;
}

bool SumFile(const std::string& path, DriveFile& file) {
  File in = Open(path, "rb");
  if (!in) return false;
  Sha256 sum;
  char buffer[65536];
  std::uintmax_t size = 0;
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0;) {
    AddBytes(sum, std::string_view(buffer, got));
    size += got;
  }
  if (std::ferror(in.get())) return false;
  file.size = size;
  file.sum = FinishHex(sum);
  return true;
}

bool CopyFile(const std::string& from, const std::string& to, std::string& reason) {
  errno = 0;
  File in = Open(from, "rb");
  File out = in ? Open(to, "wb") : File(nullptr, std::fclose);
  bool copied = in && out;
  char buffer[65536];
  for (std::size_t got; copied && (got = std::fread(buffer, 1, sizeof buffer, in.get())) > 0;)
    copied = std::fwrite(buffer, 1, got, out.get()) == got;
  copied = copied && !std::ferror(in.get()) && std::fclose(out.release()) == 0;
  if (!copied) reason = std::strerror(errno == 0 ? EIO : errno);
  return copied;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
  if (name.starts_with('/')) return name;
  return folder.empty() || folder.ends_with('/') ? folder + name : folder + "/" + name;
}

std::string LastPart(const std::string& path) { return path.substr(path.rfind('/') + 1); }

std::string AbsolutePath(const std::string& path) {
  if (path.empty() || path.starts_with('/')) return path;
  std::unique_ptr<char, void (*)(void*)> here(getcwd(nullptr, 0), std::free);
  return here ? JoinPath(here.get(), path) : std::string{};
}

int MakeFolders(const std::string& folder) {
  if (folder.empty()) return EINVAL;
  for (std::size_t end = 0; end != std::string::npos;) {
    end = folder.find('/', end + 1);
    if (end != std::string::npos && folder[end - 1] == '/') continue;
    const std::string part = folder.substr(0, end);
    struct stat status {};
    if (stat(part.c_str(), &status) == 0) {
      if (!S_ISDIR(status.st_mode)) return ENOTDIR;
      continue;
    }
    if (errno != ENOENT) return errno;
    // Another may make it meanwhile.
    if (mkdir(part.c_str(), 0777) != 0 &&
        !(errno == EEXIST && stat(part.c_str(), &status) == 0 && S_ISDIR(status.st_mode)))
      return errno;
  }
  return 0;
}

std::vector<DriveFile> ListDrive(const std::string& skip) {
  struct stat skipped {};
  const bool skipping = !skip.empty() && stat(skip.c_str(), &skipped) == 0;
  std::vector<DriveFile> files;
  ForEachEntry(".", [&](std::string name) {
    struct stat status {};
    // Links too are left out: the editor opens none.
    if (lstat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return;
    if (skipping && status.st_dev == skipped.st_dev && status.st_ino == skipped.st_ino) return;
    DriveFile file;
    file.name = std::move(name);
    file.size = static_cast<std::uintmax_t>(status.st_size);
    if (file.size <= kLargestSummed) SumFile(file.name, file);
    files.push_back(std::move(file));
  });
  std::sort(files.begin(), files.end(), [](const DriveFile& a, const DriveFile& b) { return a.name < b.name; });
  for (const ShownEntry& entry : ShownEntriesOf(".")) {
    if (!entry.alias) continue;
    auto file = std::lower_bound(files.begin(), files.end(), entry.hostName,
                                 [](const DriveFile& each, const std::string& name) { return each.name < name; });
    if (file != files.end() && file->name == entry.hostName) file->alias = entry.driveName;
  }
  return files;
}

namespace {

// Walks the full name's components from the folder as the file services do,
// each found without regard to case and none followed through a link.
struct DriveWalk {
  std::string relative;  // the host path of the file, or of the link met
  bool file = false;     // a regular file is there
  bool link = false;     // a link stands on the way
};

DriveWalk WalkDrive(std::string_view fullName) {
  DriveWalk walk;
  if (!fullName.starts_with(kDriveRoot)) return walk;
  std::string directory = ".";
  std::string_view rest = fullName.substr(kDriveRoot.size());
  while (!rest.empty()) {
    std::size_t cut = rest.find('\\');
    std::string component(rest.substr(0, cut));
    rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
    if (!component.empty() && component.back() == '.') component.pop_back();  // "FACE." is FACE
    if (component.empty() || component == "..") return {};
    std::string entry = FindHostEntry(directory, component);
    if (entry.empty()) return {};
    directory += "/" + entry;
    walk.relative += (walk.relative.empty() ? "" : "/") + entry;
    struct stat status {};
    if (lstat(directory.c_str(), &status) != 0) return {};
    if (S_ISLNK(status.st_mode)) {
      walk.link = true;
      return walk;
    }
    if (rest.empty())
      walk.file = S_ISREG(status.st_mode);
    else if (!S_ISDIR(status.st_mode))
      return {};
  }
  return walk;
}

}  // namespace

std::string HostPathOf(std::string_view fullName) {
  DriveWalk walk = WalkDrive(fullName);
  return walk.file ? walk.relative : std::string{};
}

std::string LinkOnTheWay(std::string_view fullName) {
  DriveWalk walk = WalkDrive(fullName);
  return walk.link ? walk.relative : std::string{};
}

}  // namespace host::replay
