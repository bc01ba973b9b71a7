#include "check.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <iterator>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <system_error>
#include <tuple>
#include <vector>

#include "drive_files.h"
#include "files/file_names.h"
#include "runtime/errors.h"

namespace host::replay {
namespace {

namespace fs = std::filesystem;

// Installed while the check looks up a start file's name: a bad name's
// report is the run's to give, not the look's.
const Host kQuietHost{[] { return false; }, [] { return MouseReading{}; }, [](bool) {}, [] { return Key{}; },
                      [] { return false; }, [] {}, [](std::uint8_t) {}, [] { return false; }, [] {}, [](int) {}};

// The full name a start file's name on drive C: stands for; empty when it is none.
std::string FullStartName(const std::string& name, files::NameUse use) {
  try {
    Install(kQuietHost);  // the replay installs its own
    return files::ResolveFileName(name, use);
  } catch (const runtime::ProgramEnd&) {
    return {};
  }
}

// ---- Every path the script names stays in the folder ----

// Why a host path would leave the folder; empty when it stays in it.
std::string WhyOutside(const std::string& name) {
  const fs::path path = fs::path(name).lexically_normal();
  if (path.is_absolute()) return "a check keeps to the folder, and this path starts at the root";
  if (!path.empty() && *path.begin() == "..") return "a check keeps to the folder, and this path leaves it";
  fs::path along;
  for (const fs::path& part : path) {
    along /= part;
    struct stat status {};
    if (lstat(along.c_str(), &status) != 0) break;  // what is not there is made in the copy
    if (S_ISLNK(status.st_mode)) return "a check follows no link, and " + along.string() + " is one";
  }
  return {};
}

[[noreturn]] void RefuseLine(int lineNumber, std::string_view line, const std::string& why) {
  throw ScriptFault(kRefused, "script line " + std::to_string(lineNumber) + ": " + why + ": " + std::string(line));
}

// The paths of one line: those of its commands and of the start file it names.
void ConfineLine(std::string_view line, int lineNumber, const LineCommands& commands,
                 const editor::StartFiles& before, const editor::StartFiles& after) {
  for (int i = 0; i < commands.count; ++i) {
    const Command& command = commands.commands[static_cast<std::size_t>(i)];
    switch (command.kind) {
      case CommandKind::Dump:
      case CommandKind::Screenshot:
      case CommandKind::ExpectFile:
      case CommandKind::CreateFile:
      case CommandKind::DeleteFile:
      case CommandKind::StartNote:
      case CommandKind::SavedNote:
        if (std::string why = WhyOutside(command.text); !why.empty()) RefuseLine(lineNumber, line, why);
        break;
      default: break;
    }
  }
  for (auto [was, is, use] : {std::tuple{&before.image, &after.image, files::NameUse::ImageFile},
                              {&before.palette, &after.palette, files::NameUse::PaletteFile}}) {
    if (*was == *is) continue;
    std::string why;
    if (after.hostPaths) {
      why = WhyOutside(*is);
    } else if (std::string link = LinkOnTheWay(FullStartName(*is, use)); !link.empty()) {
      why = "a check follows no link, and " + link + " is one";
    }
    if (!why.empty()) RefuseLine(lineNumber, line, why);
  }
}

// Refuses, before anything runs, a script that names a path outside the
// current folder: from the root, up past it, or through a link.
void ConfineScript(std::string_view text) {
  editor::StartFiles start;
  ScriptSettings settings;
  LineCommands commands;
  int lineNumber = 0;
  for (std::size_t offset = 0; offset < text.size();) {
    std::size_t end = text.find('\n', offset);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view line = text.substr(offset, end - offset);
    offset = end + 1;
    ParseLine(line, ++lineNumber, false, settings, commands);
    ConfineLine(line, lineNumber, commands, start, settings.start);
    start = settings.start;
  }
}

// ---- The scratch copy ----

// Removed however the check ends, but when it is kept to be looked at.
struct Scratch {
  fs::path path;
  bool keep = false;  // the run in it keeps it, or leaves it to the process that made it
  Scratch() {
    std::string pattern = (fs::temp_directory_path() / "tarvik-check-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr)
      throw ScriptFault(kRefused, "cannot make a scratch folder in " + fs::temp_directory_path().string() + ": " +
                                      std::strerror(errno));
    path = pattern;
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;
  ~Scratch() {
    std::error_code ignored;
    if (!keep) fs::remove_all(path, ignored);
  }
};

struct Descriptor {
  int fd;
  explicit Descriptor(int opened) : fd(opened) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd >= 0) close(fd);
  }
};

[[noreturn]] void CannotCopy(const std::string& name, const fs::path& scratch, int error) {
  throw ScriptFault(kRefused, "cannot copy " + name + " to the scratch folder " + scratch.string() + ": " +
                                  std::strerror(error));
}

// Copies the bytes from `start` to `end`.
int CopyRange(int in, int out, off_t start, off_t end) {
  static char buffer[1 << 16];
  while (start < end) {
    const ssize_t got = pread(in, buffer, static_cast<std::size_t>(std::min<off_t>(end - start, sizeof buffer)), start);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;  // the file shrank meanwhile
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = pwrite(out, buffer + done, static_cast<std::size_t>(got - done), start + done);
      if (put < 0 && errno == EINTR) continue;
      if (put < 0) return errno;
      done += put;
    }
    start += got;
  }
  return 0;
}

// Copies a regular file, holes as holes where the file system tells them
// (SEEK_DATA), so a huge sparse file costs what its data costs. `from` is
// opened without following a link and copied only if it is a regular file;
// false when it is none.
bool CopyRegularFile(const std::string& from, const fs::path& to, const fs::path& scratch) {
  Descriptor in(open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (in.fd < 0 && errno != ELOOP) CannotCopy(from, scratch, errno);
  struct stat status {};
  if (in.fd < 0 || fstat(in.fd, &status) != 0 || !S_ISREG(status.st_mode)) return false;  // changed meanwhile
  Descriptor out(open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (out.fd < 0) CannotCopy(from, scratch, errno);
  const off_t size = status.st_size;
  for (off_t at = 0; at < size;) {
    off_t data = lseek(in.fd, at, SEEK_DATA);
    if (data < 0 && errno == ENXIO) break;  // holes to the end
    off_t hole = data < 0 ? size : lseek(in.fd, data, SEEK_HOLE);
    if (data < 0) data = at;  // no answer: all of it is data
    if (hole < 0) hole = size;
    if (const int error = CopyRange(in.fd, out.fd, data, hole); error != 0) CannotCopy(from, scratch, error);
    at = hole;
  }
  if (ftruncate(out.fd, size) != 0 || fchmod(out.fd, status.st_mode & 0777) != 0) CannotCopy(from, scratch, errno);
  const int closing = out.fd;
  out.fd = -1;
  if (close(closing) != 0) CannotCopy(from, scratch, errno);
  return true;
}

// The folder's own regular files, not its folders (the editor's files are
// there) and never what a link points to: a link, a device or a FIFO
// becomes nothing in the copy, and a note says so.
void CopyFolderFiles(const fs::path& scratch) {
  std::unique_ptr<DIR, int (*)(DIR*)> folder(opendir("."), closedir);
  if (!folder) throw ScriptFault(kRefused, std::string("cannot read the current folder: ") + std::strerror(errno));
  std::vector<std::string> names;
  while (const dirent* entry = readdir(folder.get())) names.emplace_back(entry->d_name);
  for (const std::string& name : names) {
    struct stat status {};
    if (name == "." || name == ".." || lstat(name.c_str(), &status) != 0 || S_ISDIR(status.st_mode)) continue;
    if (S_ISLNK(status.st_mode))
      std::fprintf(stderr, "tarvik-replay: note: %s is a link, left out of the scratch copy\n", name.c_str());
    else if (!S_ISREG(status.st_mode) || !CopyRegularFile(name, scratch / name, scratch))
      std::fprintf(stderr, "tarvik-replay: note: %s is not a regular file, left out of the scratch copy\n",
                   name.c_str());
  }
}

// The host file, relative to the folder, that a start file stands for; empty
// when it is none there (the run then ends as the window's did).
std::string StartFileInFolder(const std::string& name, bool hostPath, files::NameUse use) {
  if (name.empty()) return {};
  if (hostPath) return fs::path(name).lexically_normal().string();  // kept inside the folder already
  return HostPathOf(FullStartName(name, use));
}

// What stands beside a start file's name in one folder on its way: its
// folders, made empty, and (below the folder itself, whose files are copied
// already) its regular files, copied; links and the rest stay out.
void CopyEntriesBeside(const fs::path& folder, const fs::path& scratch) {
  std::unique_ptr<DIR, int (*)(DIR*)> listing(opendir(folder.c_str()), closedir);
  if (!listing) return;
  std::vector<std::string> names;
  while (const dirent* entry = readdir(listing.get())) names.emplace_back(entry->d_name);
  for (const std::string& name : names) {
    const fs::path path = folder / name;
    struct stat status {};
    if (name == "." || name == ".." || lstat(path.c_str(), &status) != 0) continue;
    std::error_code ignored;
    if (S_ISDIR(status.st_mode))
      fs::create_directory(scratch / path, ignored);
    else if (S_ISREG(status.st_mode) && folder != "." && !fs::exists(fs::symlink_status(scratch / path, ignored)))
      CopyRegularFile(path.string(), scratch / path, scratch);
  }
}

// Files opened at start may lie in the folder's folders (--drive with a
// FILE below it), which the copy of its own files leaves out. The copy of
// each folder on the way shows the same names as the folder, so that a long
// name there has the alias it had: an alias depends on the names beside it.
void CopyStartFiles(const editor::StartFiles& start, const fs::path& scratch) {
  for (auto [name, use] : {std::pair{&start.image, files::NameUse::ImageFile}, {&start.palette, files::NameUse::PaletteFile}}) {
    const std::string file = StartFileInFolder(*name, start.hostPaths, use);
    if (file.empty() || fs::exists(fs::symlink_status(scratch / file))) continue;
    std::error_code error;
    fs::create_directories((scratch / file).parent_path(), error);
    if (error) CannotCopy(file, scratch, error.value());
    struct stat status {};
    if (lstat(file.c_str(), &status) == 0 && S_ISREG(status.st_mode)) CopyRegularFile(file, scratch / file, scratch);
    if (start.hostPaths) continue;  // a recovered pair's name has no alias
    fs::path folder = ".";
    CopyEntriesBeside(folder, scratch);
    for (const fs::path& part : fs::path(file).parent_path()) CopyEntriesBeside(folder /= part, scratch);
  }
}

// Runs in the scratch folder and comes back to the first, however the run ends.
struct InFolder {
  fs::path before;
  explicit InFolder(const fs::path& folder) : before(fs::current_path()) { fs::current_path(folder); }
  ~InFolder() {
    std::error_code ignored;
    fs::current_path(before, ignored);
  }
};

}  // namespace

namespace {

// The copy, the run in it and its report; true in `keep` when a file differed.
int CheckInScratch(std::string_view text, const ScriptSettings& settings, const ReplayOptions& options,
                   const fs::path& scratch, bool& keep) {
  CopyFolderFiles(scratch);
  CopyStartFiles(settings.start, scratch);
  ReplayOptions checking = options;
  checking.check = true;
  {
    InFolder inside(scratch);
    RunReplay(text, settings, checking);
  }
  std::fflush(stdout);
  const CheckFindings& findings = Findings();
  for (const std::string& warning : findings.warnings) std::fprintf(stderr, "tarvik-replay: note: %s\n", warning.c_str());
  for (const std::string& same : findings.same) std::fprintf(stderr, "same: %s\n", same.c_str());
  for (const std::string& differing : findings.differing) std::fprintf(stderr, "differs: %s\n", differing.c_str());
  if (findings.same.empty() && findings.differing.empty())
    std::fputs("tarvik-replay: the script notes no saved file and no end screen to check\n", stderr);
  if (findings.differing.empty()) return 0;
  keep = true;
  std::fprintf(stderr, "tarvik-replay: the replay's files are kept in %s\n", scratch.c_str());
  return 1;
}

constexpr int kEndingSignals[] = {SIGTERM, SIGHUP, SIGINT};
volatile std::sig_atomic_t endingSignal = 0;
volatile pid_t checkingProcess = 0;

// Async-signal-safe: the run is asked to end, and the copy goes once it has.
void PassOnSignal(int signal) {
  endingSignal = signal;
  if (checkingProcess > 0) kill(checkingProcess, signal);
}

// The ending signals as the program had them, and blocked while they change.
struct SignalsBefore {
  struct sigaction actions[std::size(kEndingSignals)] {};
  sigset_t mask{}, blocked{};
  SignalsBefore() {
    sigemptyset(&blocked);
    for (int ending : kEndingSignals) sigaddset(&blocked, ending);
    sigprocmask(SIG_BLOCK, &blocked, &mask);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) sigaction(kEndingSignals[i], nullptr, &actions[i]);
  }
  void Restore() {
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i) sigaction(kEndingSignals[i], &actions[i], nullptr);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
  }
  // A signal the program was started with ignored stays ignored.
  void PassOn() {
    struct sigaction passing {};
    passing.sa_handler = PassOnSignal;
    sigemptyset(&passing.sa_mask);
    for (std::size_t i = 0; i < std::size(kEndingSignals); ++i)
      if (actions[i].sa_handler != SIG_IGN) sigaction(kEndingSignals[i], &passing, nullptr);
    sigprocmask(SIG_SETMASK, &mask, nullptr);
  }
};

}  // namespace

// The check runs in a process of its own, so that its copy is removed however
// it ends: by a signal, a crash, or a kill that no handler sees.
int RunCheck(std::string_view text, const ScriptSettings& settings, const ReplayOptions& options) {
  ConfineScript(text);
  Scratch scratch;
  int kept[2];
  if (pipe(kept) != 0) throw ScriptFault(kRefused, std::string("cannot start the check: ") + std::strerror(errno));
  std::fflush(stdout);
  std::fflush(stderr);
  SignalsBefore signals;
  const pid_t child = fork();
  if (child < 0) {
    signals.Restore();
    throw ScriptFault(kRefused, std::string("cannot start the check: ") + std::strerror(errno));
  }
  if (child == 0) {
    signals.Restore();
    close(kept[0]);
    scratch.keep = true;  // the first process removes it
    bool keep = false;
    int code = CheckInScratch(text, settings, options, scratch.path, keep);
    if (keep && write(kept[1], "k", 1) != 1) scratch.keep = false;
    close(kept[1]);
    return code;
  }
  checkingProcess = child;
  signals.PassOn();
  close(kept[1]);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  char said = 0;
  scratch.keep = read(kept[0], &said, 1) == 1;
  close(kept[0]);
  checkingProcess = 0;
  sigprocmask(SIG_BLOCK, &signals.blocked, nullptr);
  signals.Restore();
  if (WIFEXITED(status)) {
    if (endingSignal == 0) return WEXITSTATUS(status);
  }
  const int signal = endingSignal != 0 ? static_cast<int>(endingSignal) : WTERMSIG(status);
  // The program ends as the run did, once the copy is gone.
  std::error_code ignored;
  if (!scratch.keep) fs::remove_all(scratch.path, ignored);
  scratch.keep = true;
  struct sigaction standard {};
  standard.sa_handler = SIG_DFL;
  sigemptyset(&standard.sa_mask);
  sigaction(signal, &standard, nullptr);
  sigset_t only;
  sigemptyset(&only);
  sigaddset(&only, signal);
  sigprocmask(SIG_UNBLOCK, &only, nullptr);
  raise(signal);
  return 128 + signal;
}

}  // namespace host::replay
