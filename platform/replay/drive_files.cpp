#include "drive_files.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <system_error>

#include "sha256.h"
#include "word_match.h"

namespace host::replay {
namespace {

namespace fs = std::filesystem;

// The editor's files are a few hundred bytes; a folder may hold far larger
// ones, which would only slow the start of a recording.
constexpr std::uintmax_t kLargestSummed = 16u << 20;

constexpr std::string_view kDriveRoot = "C:\\";

// The entry standing for the upper-case component: its exact spelling if
// present, else the first other spelling in byte order.
std::string FindEntry(const fs::path& directory, const std::string& component) {
  std::error_code error;
  std::string found;
  for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    if (!SameIgnoringCase(name, component)) continue;
    if (name == component) return name;
    if (found.empty() || name < found) found = name;
  }
  return found;
}

// Files are read through stdio, not streams or filesystem::copy_file: the
// browser edition records too, and those would bring it the whole of the
// locale library.
using File = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

File Open(const fs::path& path, const char* mode) { return File(std::fopen(path.c_str(), mode), std::fclose); }

}  // namespace

bool SumFile(const fs::path& path, DriveFile& file) {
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

bool CopyFile(const fs::path& from, const fs::path& to, std::string& reason) {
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

std::vector<DriveFile> ListDrive(const fs::path& skip) {
  std::vector<DriveFile> files;
  std::error_code error;
  for (fs::directory_iterator it(fs::current_path(), error), end; !error && it != end; it.increment(error)) {
    std::error_code ignored;
    if (!it->is_regular_file(ignored) || (!skip.empty() && fs::equivalent(it->path(), skip, ignored))) continue;
    DriveFile file;
    file.name = it->path().filename().string();
    file.size = it->file_size(ignored);
    if (file.size <= kLargestSummed) SumFile(it->path(), file);
    files.push_back(std::move(file));
  }
  std::sort(files.begin(), files.end(), [](const DriveFile& a, const DriveFile& b) { return a.name < b.name; });
  return files;
}

std::string HostPathOf(std::string_view fullName) {
  if (!fullName.starts_with(kDriveRoot)) return {};
  fs::path directory = ".";
  std::string relative;
  std::string_view rest = fullName.substr(kDriveRoot.size());
  while (!rest.empty()) {
    std::size_t cut = rest.find('\\');
    std::string component(rest.substr(0, cut));
    rest = cut == std::string_view::npos ? std::string_view{} : rest.substr(cut + 1);
    if (!component.empty() && component.back() == '.') component.pop_back();  // "FACE." is FACE
    if (component.empty() || component == "..") return {};
    std::string entry = FindEntry(directory, component);
    if (entry.empty()) return {};
    directory /= entry;
    relative += (relative.empty() ? "" : "/") + entry;
  }
  std::error_code error;
  return fs::is_regular_file(directory, error) ? relative : std::string{};
}

}  // namespace host::replay
