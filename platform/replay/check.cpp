#include "check.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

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
