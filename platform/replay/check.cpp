#include "check.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "drive_files.h"
#include "files/file_names.h"
#include "runtime/errors.h"

namespace host::replay {
namespace {

namespace fs = std::filesystem;

// The folder's own files, not its folders: the editor's files are there.
fs::path CopyOfFolder() {
  std::string pattern = (fs::temp_directory_path() / "tarvik-check-XXXXXX").string();
  if (mkdtemp(pattern.data()) == nullptr)
    throw ScriptFault(kCannotWrite, "cannot make a scratch folder in " + fs::temp_directory_path().string());
  fs::path scratch = pattern;
  for (const fs::directory_entry& entry : fs::directory_iterator(fs::current_path())) {
    std::error_code error;
    if (!entry.is_regular_file(error)) continue;
    fs::copy_file(entry.path(), scratch / entry.path().filename(), error);
  }
  return scratch;
}

// Installed while the check looks up a start file's name: a bad name's
// report is the run's to give, not the look's.
const Host kQuietHost{[] { return false; }, [] { return MouseReading{}; }, [](bool) {}, [] { return Key{}; },
                      [] { return false; }, [] {}, [](std::uint8_t) {}, [] { return false; }, [] {}, [](int) {}};

// The host file, relative to the folder, that a start file stands for; empty
// when it is none there (the run then ends as the window's did).
std::string StartFileInFolder(const std::string& name, bool hostPath, files::NameUse use) {
  if (name.empty()) return {};
  if (hostPath) {
    // Only a path inside the folder is copied; the others are found where they are.
    fs::path path = fs::path(name).lexically_normal();
    return path.is_relative() && !path.empty() && *path.begin() != ".." ? path.string() : std::string{};
  }
  try {
    Install(kQuietHost);  // the replay installs its own
    return HostPathOf(files::ResolveFileName(name, use));
  } catch (const runtime::ProgramEnd&) {
    return {};
  }
}

// Files opened at start may lie in the folder's folders (--drive with a
// FILE below it), which the copy of its own files leaves out.
void CopyStartFiles(const editor::StartFiles& start, const fs::path& scratch) {
  for (auto [name, use] : {std::pair{&start.image, files::NameUse::ImageFile}, {&start.palette, files::NameUse::PaletteFile}}) {
    std::string file = StartFileInFolder(*name, start.hostPaths, use);
    if (file.empty()) continue;
    std::error_code error;
    fs::create_directories((scratch / file).parent_path(), error);
    fs::copy_file(file, scratch / file, fs::copy_options::skip_existing, error);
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

int RunCheck(std::string_view text, const ScriptSettings& settings, const ReplayOptions& options) {
  fs::path scratch = CopyOfFolder();
  CopyStartFiles(settings.start, scratch);
  ReplayOptions checking = options;
  checking.check = true;
  try {
    InFolder inside(scratch);
    RunReplay(text, settings, checking);
  } catch (const ScriptFault&) {
    std::error_code ignored;
    fs::remove_all(scratch, ignored);
    throw;
  }
  std::fflush(stdout);
  const CheckFindings& findings = Findings();
  for (const std::string& warning : findings.warnings) std::fprintf(stderr, "tarvik-replay: note: %s\n", warning.c_str());
  for (const std::string& same : findings.same) std::fprintf(stderr, "same: %s\n", same.c_str());
  for (const std::string& differing : findings.differing) std::fprintf(stderr, "differs: %s\n", differing.c_str());
  if (findings.same.empty() && findings.differing.empty())
    std::fputs("tarvik-replay: the script notes no saved file and no end screen to check\n", stderr);
  if (!findings.differing.empty()) {
    std::fprintf(stderr, "tarvik-replay: the replay's files are kept in %s\n", scratch.c_str());
    return 1;
  }
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  return 0;
}

}  // namespace host::replay
