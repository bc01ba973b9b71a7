#include "host/file_services.h"

#include "files/short_aliases.h"
#include "host_names.h"
#include "new_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

namespace host {

// What a read handle holds.
struct OpenFile {
  int descriptor = -1;
};

namespace {

using runtime::ErrorCode;

// Full names come from the file-name rules: "C:\" and 8.3 components
// separated by "\".
constexpr std::string_view kDriveRoot = "C:\\";
constexpr char kSeparator = '\\';

constexpr mode_t kPermissionBits = 07777;
constexpr mode_t kCreationBits = 0777;
constexpr mode_t kNewFileMode = 0666;  // narrowed by the umask

enum class Purpose { Reading, Writing };

[[noreturn]] void Refuse(ErrorCode code) { runtime::RaiseError(code); }

// Closes the descriptor it holds when a refusal unwinds past it.
struct Descriptor {
  int fd = -1;
  Descriptor() = default;
  explicit Descriptor(int handle) : fd(handle) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
  int Release() {
    int handle = fd;
    fd = -1;
    return handle;
  }
};

// Refusals that mean the same in every step.
bool CommonRefusal(int error, ErrorCode& code) {
  switch (error) {
    case EMFILE:
    case ENFILE: code = ErrorCode::TooManyFiles; return true;
    case EIO: code = ErrorCode::DeviceIoError; return true;
    case EROFS:        // the write-protected disk
    case EWOULDBLOCK:  // a lock held by another program
    case ETXTBSY: code = ErrorCode::PermissionDenied; return true;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: code = ErrorCode::DiskFull; return true;
    default: return false;
  }
}

ErrorCode OtherFailure(Purpose purpose) {
  return purpose == Purpose::Reading ? ErrorCode::FileNotFound : ErrorCode::TooManyFiles;
}

// A directory of the path refused.
ErrorCode DirectoryRefusal(int error, Purpose purpose) {
  ErrorCode code;
  if (CommonRefusal(error, code)) return code;
  switch (error) {
    case EACCES:
    case EPERM: return ErrorCode::PathFileAccessError;
    case ENOENT:
    case ENOTDIR:
    case ELOOP:  // a link is no directory of the drive
    case ENAMETOOLONG: return ErrorCode::PathNotFound;
    default: return OtherFailure(purpose);
  }
}

// The named file itself refused.
ErrorCode FileRefusal(int error, Purpose purpose) {
  ErrorCode code;
  if (CommonRefusal(error, code)) return code;
  switch (error) {
    case EACCES:
    case EPERM:
    case EISDIR:
    case ELOOP:  // a link is no file of the drive
    case ENXIO: return ErrorCode::PathFileAccessError;
    default: return OtherFailure(purpose);
  }
}

// Creating, flushing or renaming a file refused.
ErrorCode StoreRefusal(int error, ErrorCode otherwise) {
  ErrorCode code;
  if (CommonRefusal(error, code)) return code;
  switch (error) {
    case EACCES:
    case EPERM:
    case EISDIR:
    case ENOTDIR:
    case EBUSY: return ErrorCode::PathFileAccessError;
    default: return otherwise;
  }
}

// The host names of the components of a full name. "FACE." is the file FACE
// (an empty extension). A component that could lead out of the starting
// directory never comes from the name rules; it is refused all the same.
std::vector<std::string> HostComponents(std::string_view fullName) {
  if (!fullName.starts_with(kDriveRoot)) Refuse(ErrorCode::DeviceUnavailable);
  std::vector<std::string> components;
  std::string_view rest = fullName.substr(kDriveRoot.size());
  while (!rest.empty()) {
    std::size_t end = rest.find(kSeparator);
    std::string piece(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end + 1);
    if (piece.empty() || piece == "." || piece == ".." || piece.find('/') != std::string::npos ||
        piece.find('\0') != std::string::npos)
      Refuse(ErrorCode::BadFileName);
    if (piece.back() == '.') piece.pop_back();
    if (piece.empty()) Refuse(ErrorCode::BadFileName);
    components.push_back(std::move(piece));
  }
  return components;
}

files::EntryKind KindOf(int directory, const dirent& entry) {
  unsigned char type = entry.d_type;
  if (type == DT_UNKNOWN) {
    struct stat status {};
    if (fstatat(directory, entry.d_name, &status, AT_SYMLINK_NOFOLLOW) == 0)
      type = S_ISREG(status.st_mode) ? DT_REG : S_ISDIR(status.st_mode) ? DT_DIR : DT_UNKNOWN;
  }
  return type == DT_REG   ? files::EntryKind::RegularFile
         : type == DT_DIR ? files::EntryKind::Folder
                          : files::EntryKind::Other;
}

// The directory's entries but "." and "..", as far as they could be read;
// `error` is the errno of a refusal, 0 when every entry was read.
std::vector<files::FolderEntry> ListEntries(int directory, int& error) {
  std::vector<files::FolderEntry> entries;
  int listing = openat(directory, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  DIR* folder = listing < 0 ? nullptr : fdopendir(listing);
  if (folder == nullptr) {
    error = errno;
    if (listing >= 0) close(listing);
    return entries;
  }
  for (;;) {
    errno = 0;
    const dirent* entry = readdir(folder);
    if (entry == nullptr) break;
    std::string_view name = entry->d_name;
    if (name == "." || name == "..") continue;
    entries.push_back({std::string(name), posix::EditorSpellingOf(name), KindOf(directory, *entry)});
  }
  error = errno;
  closedir(folder);
  return entries;
}

// The aliases held this run in a folder: the host name of the entry each
// named. (Ordered maps, whose code the aliases' own share.)
using HeldInFolder = std::map<std::string, std::string>;

// The folders whose aliases are held, by device and inode: the few a run
// goes through.
struct HeldFolder {
  dev_t device;
  ino_t inode;
  HeldInFolder held;
};
std::vector<HeldFolder> heldAliases;

HeldInFolder* HeldIn(int directory, bool make) {
  struct stat status {};
  if (fstat(directory, &status) != 0) return nullptr;
  for (HeldFolder& folder : heldAliases)
    if (folder.device == status.st_dev && folder.inode == status.st_ino) return &folder.held;
  if (!make) return nullptr;
  heldAliases.push_back({status.st_dev, status.st_ino, {}});
  return &heldAliases.back().held;
}

// The aliases held for entries the listing holds: each held entry's host
// name is looked for once in the listing.
std::vector<files::HeldAlias> HeldAliasesOf(const HeldInFolder& held, const std::vector<files::FolderEntry>& entries) {
  std::vector<files::HeldAlias> found;
  if (held.empty()) return found;
  std::map<std::string, std::size_t> entryNamed;
  for (const auto& [alias, hostName] : held) entryNamed.emplace(hostName, files::kNoEntry);
  for (std::size_t i = 0; i < entries.size(); ++i)
    if (const auto entry = entryNamed.find(entries[i].hostName);
        entry != entryNamed.end() && entry->second == files::kNoEntry)
      entry->second = i;
  for (const auto& [alias, hostName] : held)
    if (const std::size_t entry = entryNamed.at(hostName); entry != files::kNoEntry) found.push_back({entry, alias});
  return found;
}

// An alias now names the entry, and no other alias does.
void Hold(HeldInFolder& held, const std::string& alias, const std::string& hostName) {
  for (auto other = held.begin(); other != held.end();)
    other = other->second == hostName && other->first != alias ? held.erase(other) : std::next(other);
  held[alias] = hostName;
}

bool IsOwnName(const files::FolderEntry& entry, std::string_view component) {
  if (entry.editorName.size() != component.size()) return false;
  for (std::size_t i = 0; i < component.size(); ++i) {
    const char c = entry.editorName[i];
    if ((c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c) != component[i]) return false;
  }
  return true;
}

// The entry of the directory that stands for an (upper-case) component, by
// its name or its alias; none when there is none. A save through an alias
// held for an entry that has gone gets that entry's name, to make anew.
struct Found {
  std::string entry;
  bool there = false;
};

Found FindEntry(int directory, const std::string& component, Purpose purpose) {
  int error = 0;
  const std::vector<files::FolderEntry> entries = ListEntries(directory, error);
  // Only an alias can be held, and a name without the mark is none.
  HeldInFolder* held = component.find('~') == std::string::npos ? nullptr : HeldIn(directory, true);
  const std::size_t found = files::FindFolderEntry(
      entries, component, held ? HeldAliasesOf(*held, entries) : std::vector<files::HeldAlias>{});
  // A listing cut short may have hidden the exact spelling.
  if (error != 0 && (found == files::kNoEntry || entries[found].editorName != component))
    Refuse(DirectoryRefusal(error, purpose));
  if (held == nullptr) return found == files::kNoEntry ? Found{} : Found{entries[found].hostName, true};
  const auto holding = held->find(component);
  const bool byOwnName = found != files::kNoEntry && IsOwnName(entries[found], component);
  if (purpose == Purpose::Writing && !byOwnName && holding != held->end()) {
    const bool there = std::any_of(entries.begin(), entries.end(),
                                   [&](const files::FolderEntry& entry) { return entry.hostName == holding->second; });
    return {holding->second, there};
  }
  if (found == files::kNoEntry) return {};
  if (!byOwnName) Hold(*held, component, entries[found].hostName);
  return {entries[found].hostName, true};
}

int OpenStartingDirectory() {
  int fd = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) return fd;
  if (errno == EMFILE || errno == ENFILE) Refuse(ErrorCode::TooManyFiles);
  Refuse(ErrorCode::DeviceUnavailable);  // the current directory is gone
}

// The directory that holds the last component.
int OpenParentDirectory(const std::vector<std::string>& components, Purpose purpose) {
  Descriptor current(OpenStartingDirectory());
  for (std::size_t i = 0; i + 1 < components.size(); ++i) {
    const Found found = FindEntry(current.fd, components[i], purpose);
    if (!found.there) Refuse(ErrorCode::PathNotFound);
    int next = openat(current.fd, found.entry.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) Refuse(DirectoryRefusal(errno, purpose));
    close(current.fd);
    current.fd = next;
  }
  return current.Release();
}

void RequireRegularFile(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0) Refuse(ErrorCode::DeviceIoError);
  if (!S_ISREG(status.st_mode)) Refuse(ErrorCode::PathFileAccessError);
}

// A lock another program holds refuses the file. A file system without
// locks leaves the file unlocked.
void Lock(int fd, int kind) {
  if (flock(fd, kind | LOCK_NB) == 0) return;
  if (errno == EWOULDBLOCK) Refuse(ErrorCode::PermissionDenied);
}

// Starts the save of entryName in the directory (the old file, if any, open
// and locked); takes both descriptors. The new file gets the old one's
// permissions, so saving changes only the contents, and has them before its
// first byte: it is created no wider than the old file (nobody else can open
// a private file's new contents, not even while it is empty), then given the
// old file's exact bits, which the umask may have narrowed.
OutputFile StartSave(Descriptor& directory, Descriptor& existing, std::string entryName) {
  auto save = std::make_unique<SaveUnderWay>();
  save->directory = directory.fd;
  save->entryName = std::move(entryName);
  struct stat old {};
  const bool keep = existing.fd >= 0 && fstat(existing.fd, &old) == 0;
  const mode_t creationMode = keep ? old.st_mode & kCreationBits : kNewFileMode;
  if (int error = posix::CreateNewFile(*save, creationMode); error != 0)
    Refuse(StoreRefusal(error, ErrorCode::TooManyFiles));
  if (keep) fchmod(save->temporary, old.st_mode & kPermissionBits);
  directory.Release();
  save->existing = existing.Release();
  return OutputFile(save.release());
}

void CloseIfOpen(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

// Ends the save with the refusal: the new file goes, the old one stays.
[[noreturn]] void AbandonAndRefuse(OutputFile& file, ErrorCode code) {
  file.Abandon();
  Refuse(code);
}

// The handle takes the descriptor over.
ReadHandle HandleOf(Descriptor& file) { return ReadHandle(new OpenFile{file.Release()}); }

}  // namespace

void FileCloser::operator()(OpenFile* file) const noexcept {
  if (file->descriptor >= 0) close(file->descriptor);
  delete file;
}

void SaveAbandoner::operator()(SaveUnderWay* save) const noexcept {
  posix::DropNewFile(*save);
  CloseIfOpen(save->existing);
  CloseIfOpen(save->directory);
  delete save;
}

ReadHandle OpenForReading(std::string_view fullName) {
  std::vector<std::string> components = HostComponents(fullName);
  if (components.empty()) Refuse(ErrorCode::PathFileAccessError);  // the root directory
  Descriptor directory(OpenParentDirectory(components, Purpose::Reading));
  const Found found = FindEntry(directory.fd, components.back(), Purpose::Reading);
  if (!found.there) Refuse(ErrorCode::FileNotFound);
  Descriptor file(openat(directory.fd, found.entry.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (file.fd < 0) Refuse(FileRefusal(errno, Purpose::Reading));
  RequireRegularFile(file.fd);
  Lock(file.fd, LOCK_SH);
  return HandleOf(file);
}

std::size_t ReadFileBytes(const ReadHandle& handle, std::span<std::uint8_t> into, runtime::ErrorCode refused) {
  for (;;) {
    ssize_t count = read(handle.IsOpen() ? handle.File().descriptor : -1, into.data(), into.size());
    if (count >= 0) return static_cast<std::size_t>(count);
    if (errno == EINTR) continue;
    Refuse(errno == EIO ? ErrorCode::DeviceIoError : refused);
  }
}

void PassOverHole(const ReadHandle& handle) {
#ifdef SEEK_DATA
  const int file = handle.IsOpen() ? handle.File().descriptor : -1;
  const off_t here = lseek(file, 0, SEEK_CUR);
  if (here < 0 || lseek(file, here, SEEK_DATA) >= 0) return;
  // Nothing but a hole from here to the end; any other refusal moved nothing.
  if (errno == ENXIO) lseek(file, 0, SEEK_END);
#else
  (void)handle;
#endif
}

OutputFile BeginWriting(std::string_view fullName) {
  std::vector<std::string> components = HostComponents(fullName);
  if (components.empty()) Refuse(ErrorCode::PathFileAccessError);  // the root directory
  Descriptor directory(OpenParentDirectory(components, Purpose::Writing));
  const Found found = FindEntry(directory.fd, components.back(), Purpose::Writing);
  std::string entry = found.entry;
  Descriptor existing;
  if (found.there) {
    // Opened only to learn that it may be written and to lock it; its
    // contents are not touched until the new file replaces it.
    existing.fd = openat(directory.fd, entry.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (existing.fd < 0) Refuse(FileRefusal(errno, Purpose::Writing));
    RequireRegularFile(existing.fd);
    Lock(existing.fd, LOCK_EX);
  } else if (entry.empty()) {
    entry = posix::HostSpellingOf(components.back());  // a new file gets the upper-case name
  }
  return StartSave(directory, existing, entry);
}

void WriteFileBytes(OutputFile& file, std::span<const std::uint8_t> bytes) {
  const int temporary = file.IsUnderWay() ? file.Save().temporary : -1;
  while (!bytes.empty()) {
    ssize_t count = write(temporary, bytes.data(), bytes.size());
    if (count > 0) {
      bytes = bytes.subspan(static_cast<std::size_t>(count));
      continue;
    }
    if (count < 0 && errno == EINTR) continue;
    AbandonAndRefuse(file, count < 0 && errno == EIO ? ErrorCode::DeviceIoError : ErrorCode::DiskFull);
  }
}

void FinishWriting(OutputFile& file) {
  if (!file.IsUnderWay()) Refuse(StoreRefusal(EBADF, ErrorCode::PathFileAccessError));
  SaveUnderWay& save = file.Save();
  if (fsync(save.temporary) != 0 && errno != EINVAL)
    AbandonAndRefuse(file, StoreRefusal(errno, ErrorCode::PathFileAccessError));
  posix::FinishWritingUnsynced(file);
}

void posix::FinishWritingUnsynced(OutputFile& file) {
  if (!file.IsUnderWay()) Refuse(StoreRefusal(EBADF, ErrorCode::PathFileAccessError));
  SaveUnderWay& save = file.Save();
  if (int error = posix::NameNewFile(save); error != 0)
    AbandonAndRefuse(file, StoreRefusal(error, ErrorCode::PathFileAccessError));
  CloseIfOpen(save.temporary);
  CloseIfOpen(save.existing);
  CloseIfOpen(save.directory);
  file.Abandon();  // nothing is left to undo: this only lets the save go
}

}  // namespace host

namespace host {

std::string FindHostEntry(std::string_view folder, std::string_view component) {
  Descriptor directory(open(std::string(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.fd < 0) return {};
  int error = 0;
  const std::vector<files::FolderEntry> entries = ListEntries(directory.fd, error);
  const HeldInFolder* held = HeldIn(directory.fd, false);
  const std::size_t found = files::FindFolderEntry(
      entries, component, held ? HeldAliasesOf(*held, entries) : std::vector<files::HeldAlias>{});
  return found == files::kNoEntry ? std::string() : entries[found].hostName;
}

std::vector<ShownEntry> ShownEntriesOf(std::string_view folder) {
  std::vector<ShownEntry> shown;
  Descriptor directory(open(std::string(folder).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.fd < 0) return shown;
  int error = 0;
  const std::vector<files::FolderEntry> entries = ListEntries(directory.fd, error);
  HeldInFolder* held = HeldIn(directory.fd, true);
  const std::vector<std::string> names =
      files::DriveNamesOf(entries, held ? HeldAliasesOf(*held, entries) : std::vector<files::HeldAlias>{});
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const bool alias = !names[i].empty() && names[i] != entries[i].editorName;
    shown.push_back({entries[i].hostName, names[i], alias});
    // The aliases shown already keep those held: no entry gets a second.
    if (alias && held) (*held)[names[i]] = entries[i].hostName;
  }
  return shown;
}

void ForgetHeldAliases() { heldAliases.clear(); }

namespace {

// A host path cut at its last "/": the directory that holds the entry and the
// entry's name.
struct HostPath {
  std::string directory;
  std::string entry;
};

HostPath SplitHostPath(std::string_view hostPath) {
  if (hostPath.empty() || hostPath.find('\0') != std::string_view::npos) Refuse(ErrorCode::BadFileName);
  HostPath parts;
  std::size_t slash = hostPath.rfind('/');
  if (slash == std::string_view::npos) {
    parts.directory = ".";
    parts.entry = hostPath;
  } else {
    parts.directory = slash == 0 ? "/" : std::string(hostPath.substr(0, slash));
    parts.entry = hostPath.substr(slash + 1);
  }
  // "dir/", "." and ".." name directories, never files.
  if (parts.entry.empty() || parts.entry == "." || parts.entry == "..") Refuse(ErrorCode::PathFileAccessError);
  return parts;
}

int OpenHostDirectory(const std::string& directory, Purpose purpose) {
  int fd = open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Refuse(DirectoryRefusal(errno, purpose));
  return fd;
}

}  // namespace

ReadHandle OpenPathForReading(std::string_view hostPath) {
  HostPath parts = SplitHostPath(hostPath);
  Descriptor directory(OpenHostDirectory(parts.directory, Purpose::Reading));
  Descriptor file(openat(directory.fd, parts.entry.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
  if (file.fd < 0) Refuse(FileRefusal(errno, Purpose::Reading));
  RequireRegularFile(file.fd);
  Lock(file.fd, LOCK_SH);
  return HandleOf(file);
}

OutputFile BeginWritingPath(std::string_view hostPath) {
  HostPath parts = SplitHostPath(hostPath);
  Descriptor directory(OpenHostDirectory(parts.directory, Purpose::Writing));
  Descriptor existing(openat(directory.fd, parts.entry.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC));
  if (existing.fd < 0 && errno != ENOENT) Refuse(FileRefusal(errno, Purpose::Writing));
  if (existing.fd >= 0) {
    RequireRegularFile(existing.fd);
    Lock(existing.fd, LOCK_EX);
  }
  return StartSave(directory, existing, parts.entry);
}

}  // namespace host
