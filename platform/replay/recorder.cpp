#include "recorder.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <set>

#include "base64.h"
#include "drive_files.h"
#include "editor/editor_state.h"
#include "editor/history.h"
#include "editor/hit_regions.h"
#include "files/file_names.h"
#include "files/unicode_names.h"
#include "quoted_names.h"
#include "runtime/errors.h"
#include "screen_sum.h"
#include "script.h"

namespace host::replay {
namespace {

using editor::Region;

// Where the script goes. A file that can be sought has its last line
// rewritten in place as a run grows; elsewhere the last line is held back
// until the next one begins.
struct Output {
  std::FILE* file = nullptr;
  bool inMemory = false;
  bool seekable = false;
  std::string memory;
  long lastStart = 0;  // where the last line of the file starts
  std::size_t memoryLastStart = 0;
  std::string held;  // the last line, not yet written where nothing can be sought
  bool holding = false;
  int error = 0;  // the first write that failed
};

enum class LastLine { Other, Pass, Type };

struct Recorder {
  bool open = false;
  Host inner{};
  RecordingRequest request;
  Output out;
  std::string scriptPath;  // absolute: the folder listing leaves it out
  MouseReading written;    // the reading the script's lines give so far
  MouseReading lastReading;
  LastLine last = LastLine::Other;
  int passes = 0;              // of the last line, when it is a pass
  std::string typed;           // of the last line, when it is a type line
  bool keyWasWaiting = false;  // the last KeyWaiting said yes, and no key was taken since
  bool anyPass = false;
  bool inPrompt = false;
  Region promptRegion = Region::SaveImage;
  bool ended = false;
  bool muted = false;  // the recorder's own look at a name writes no report
  std::set<std::string> savedByRun;
  std::set<std::string> copied;
};

Recorder recorder;

void Write(const std::string& text) {
  Output& out = recorder.out;
  if (out.inMemory) {
    out.memory += text;
    return;
  }
  if (std::fputs(text.c_str(), out.file) == EOF || std::fflush(out.file) != 0)
    if (out.error == 0) out.error = errno == 0 ? EIO : errno;
}

void BeginLine(const std::string& line) {
  Output& out = recorder.out;
  if (out.inMemory) {
    out.memoryLastStart = out.memory.size();
  } else if (out.seekable) {
    out.lastStart = std::ftell(out.file);
  } else {
    if (out.holding) Write(out.held);
    out.held = line + "\n";
    out.holding = true;
    return;
  }
  Write(line + "\n");
}

// The last line again, longer: the passes of a run, the keys of a type line.
void RewriteLine(const std::string& line) {
  Output& out = recorder.out;
  if (out.inMemory) {
    out.memory.resize(out.memoryLastStart);
  } else if (out.seekable) {
    std::fseek(out.file, out.lastStart, SEEK_SET);
  } else {
    out.held = line + "\n";
    return;
  }
  Write(line + "\n");
}

// The time in UTC, as "2026-01-04 18:36:58 UTC": reckoned from the clock
// here, where the page's C library would ask its script for each part.
std::string Now() {
  const long long now = static_cast<long long>(std::time(nullptr));
  const long long secondsADay = 24 * 60 * 60;
  const long long day = (now >= 0 ? now : now - secondsADay + 1) / secondsADay;
  const long long second = now - day * secondsADay;
  const std::chrono::year_month_day date{std::chrono::sys_days{std::chrono::days{day}}};
  std::string text;
  // Without formatted printing, which the page does not link.
  const auto put = [&](long long value, int digits, char after) {
    std::string number;
    for (; value > 0 || static_cast<int>(number.size()) < digits; value /= 10)
      number.insert(number.begin(), static_cast<char>('0' + value % 10));
    text += number;
    if (after != 0) text += after;
  };
  put(static_cast<int>(date.year()), 4, '-');
  put(static_cast<unsigned>(date.month()), 2, '-');
  put(static_cast<unsigned>(date.day()), 2, ' ');
  put(second / 3600, 2, ':');
  put(second / 60 % 60, 2, ':');
  put(second % 60, 2, 0);
  return text + " UTC";
}

// A host name as a replay's folder holds it: in the editor's bytes where the
// host names files in UTF-8; nothing for a name the editor's bytes cannot
// spell.
std::optional<std::string> FolderName(const std::string& hostPath) {
  return recorder.request.namesInUnicode ? files::PcNameOf(hostPath) : std::optional<std::string>(hostPath);
}

// A name in a comment, which must not end its line.
std::string Named(const std::string& name) { return ScriptName(name, NamePlace::RestOfLine); }

std::string FileLine(const std::string& what, const DriveFile& file) {
  const std::string name = FolderName(file.name).value_or(file.name);
  std::string line =
      "# " + what + " " + ScriptName(name, NamePlace::Note) + ", " + std::to_string(file.size) + " bytes, ";
  line += file.sum.empty() ? "not summed (too large)" : "sha256 " + file.sum;
  return file.alias.empty() ? line : line + std::string(kAliasNote) + file.alias;
}

constexpr std::string_view kNoSpelling = "its name has no spelling in the editor's character set";

// A file carried inside the script: as large as the page's drive takes.
constexpr std::uintmax_t kLargestCarried = 1024 * 1024;

// The `create-file` line of a file of the folder, or a note of why it cannot
// be carried.
void CarryFile(const std::string& hostPath) {
  const std::optional<std::string> folderName = FolderName(hostPath);
  if (!folderName) {
    BeginLine("# " + Named(hostPath) + " is not carried: " + std::string(kNoSpelling));
    return;
  }
  const std::string name = ScriptName(*folderName, NamePlace::Word);
  // Read through stdio: the recorder is linked into the page, which has no
  // use for iostreams' weight.
  std::string bytes;
  bool read = false;
  if (std::FILE* in = std::fopen(hostPath.c_str(), "rb")) {
    char buffer[4096];
    std::size_t got = 0;
    while (bytes.size() <= kLargestCarried && (got = std::fread(buffer, 1, sizeof buffer, in)) > 0)
      bytes.append(buffer, got);
    read = std::ferror(in) == 0;
    std::fclose(in);
  }
  if (!read) {
    BeginLine("# " + Named(*folderName) + " is not carried: it cannot be read");
  } else if (bytes.size() > kLargestCarried) {
    BeginLine("# " + Named(*folderName) + " is not carried: it is larger than 1 MiB");
  } else {
    BeginLine("create-file " + name + (bytes.empty() ? "" : " " + EncodeBase64(bytes)));
  }
  recorder.last = LastLine::Other;
}

void WriteHeader(const std::string& version, const std::string& windowSize) {
  BeginLine("# A run of " + version + ", recorded " + Now() + ".");
  BeginLine(recorder.request.carryFiles
                ? "# tarvik-replay runs it again in an empty folder (it makes the files it needs); --check says"
                : "# tarvik-replay runs it again in a folder holding the same files; --check says");
  BeginLine("# whether the files it saves come out the same.");
  if (!windowSize.empty()) BeginLine("# window " + windowSize);
  std::vector<DriveFile> files = ListDrive(recorder.scriptPath);
  BeginLine(files.empty() ? "# no files in drive C: at the start" : "# files in drive C: at the start:");
  for (const DriveFile& file : files) {
    if (recorder.request.carryFiles) CarryFile(file.name);
    BeginLine(FileLine("file", file));
  }
  if (!recorder.request.filesFolder.empty())
    BeginLine("# the files the run loads are copied to " + Named(recorder.request.filesFolder));
  if (recorder.inner.ConsoleIsScreen()) BeginLine("console");
}

// The file command whose prompt the last pass opened.
Region PromptRegion() {
  for (const editor::HitRegion& region : editor::kHitRegions)
    if (region.latched && editor::Contains(region, recorder.lastReading.x, recorder.lastReading.y))
      return region.region;
  return Region::PaletteStrip;  // no file command: nothing to note
}

void BeginPrompt() {
  if (recorder.inPrompt || recorder.ended || !recorder.anyPass) return;
  recorder.inPrompt = true;
  recorder.promptRegion = PromptRegion();
}

// The full name a typed name stands for, or empty when it is none; the
// editor has already reported a bad name, so the recorder says nothing.
std::string FullName(const std::string& typed, files::NameUse use) {
  std::string full;
  recorder.muted = true;
  try {
    full = files::ResolveFileName(typed, use);
  } catch (const runtime::ProgramEnd&) {
  }
  recorder.muted = false;
  return full;
}

void CopyLoaded(const std::string& hostPath) {
  if (recorder.request.filesFolder.empty() || recorder.savedByRun.count(hostPath) != 0 ||
      !recorder.copied.insert(hostPath).second)
    return;
  const std::string to = JoinPath(recorder.request.filesFolder, hostPath);
  const int error = MakeFolders(to.substr(0, std::max<std::size_t>(to.rfind('/'), 1)));  // "/" for a file at the root
  std::string reason = std::strerror(error);
  if (error != 0 || !CopyFile(hostPath, to, reason))
    BeginLine("# could not copy " + Named(hostPath) + " to " + Named(to) + ": " + reason);
}

// After a file command's prompt: the file it saved, or the one it loaded
// (even when the load failed: a bug report needs that file most).
void FinishPrompt(bool succeeded) {
  if (!recorder.inPrompt) return;
  recorder.inPrompt = false;
  const Region region = recorder.promptRegion;
  const bool image = region == Region::SaveImage || region == Region::LoadImage;
  const bool save = region == Region::SaveImage || region == Region::SavePalette;
  if (!image && region != Region::SavePalette && region != Region::LoadPalette) return;
  if (save && !succeeded) return;
  const editor::EditorState& state = editor::State();
  std::string full = FullName(image ? state.ImageFileName : state.PaletteFileName,
                              image ? files::NameUse::ImageFile : files::NameUse::PaletteFile);
  std::string hostPath = full.empty() ? std::string{} : HostPathOf(full);
  if (hostPath.empty()) return;
  DriveFile file;
  file.name = hostPath;
  if (!SumFile(hostPath, file)) return;
  BeginLine(FileLine(save ? "saved" : "loaded", file));
  recorder.last = LastLine::Other;
  if (save)
    recorder.savedByRun.insert(hostPath);
  else
    CopyLoaded(hostPath);
}

// A file the editor opens at start: its `open-` line, a note of what it
// held, and its copy. The line comes before every command, as the open comes
// before the first pass.
void RecordStartFile(const std::string& name, bool image, bool hostPath) {
  if (name.empty()) return;
  const std::string what = image ? "image" : "palette";
  std::string hostFile = name;
  std::string named = name;
  if (!hostPath) {
    std::string full = FullName(name, image ? files::NameUse::ImageFile : files::NameUse::PaletteFile);
    hostFile = full.empty() ? std::string{} : HostPathOf(full);
  } else if (!recorder.request.filesFolder.empty()) {
    named = LastPart(name);
    const int error = MakeFolders(recorder.request.filesFolder);
    std::string reason = std::strerror(error);
    const bool copied = error == 0 && CopyFile(name, JoinPath(recorder.request.filesFolder, named), reason);
    BeginLine(copied
                  ? "# the recovered " + what + " " + Named(name) + " is copied there as " + Named(named)
                  : "# could not copy " + Named(name) + " to " + Named(recorder.request.filesFolder) + ": " + reason);
  }
  BeginLine((hostPath ? "open-recovered-" : "open-") + what + " " + Named(named));
  DriveFile file;
  file.name = hostFile;
  if (!hostFile.empty() && SumFile(hostFile, file)) BeginLine(FileLine("opened at start", file));
  if (!hostPath && !hostFile.empty()) CopyLoaded(hostFile);
}

bool MouseInstalled() {
  bool installed = recorder.inner.MouseInstalled();
  if (!installed) BeginLine("nomouse");
  return installed;
}

MouseReading ReadMouse() {
  FinishPrompt(true);  // the command is done once the next pass begins
  MouseReading reading = recorder.inner.ReadMouse();
  recorder.keyWasWaiting = false;
  MouseReading& written = recorder.written;
  bool changed = false;
  if (reading.x != written.x || reading.y != written.y) {
    BeginLine("move " + std::to_string(reading.x) + " " + std::to_string(reading.y));
    changed = true;
  }
  if (reading.left != written.left) {
    BeginLine(reading.left ? "down" : "up");
    changed = true;
  }
  if (reading.right != written.right) {
    BeginLine(reading.right ? "rdown" : "rup");
    changed = true;
  }
  if (changed || recorder.last != LastLine::Pass) {
    BeginLine("pass");
    recorder.last = LastLine::Pass;
    recorder.passes = 1;
  } else {
    RewriteLine("pass " + std::to_string(++recorder.passes));
  }
  written = reading;
  recorder.lastReading = reading;
  recorder.anyPass = true;
  return reading;
}

Key WaitKey() {
  BeginPrompt();
  Key key = recorder.inner.WaitKey();
  const bool waiting = recorder.keyWasWaiting;
  recorder.keyWasWaiting = false;
  std::string name = KeyName(key);
  if (name.empty() && key.kind != KeyKind::Character) {
    BeginLine("# here the editor took a key that has no name in a script");
    recorder.last = LastLine::Other;
  } else if (!name.empty()) {
    BeginLine("key " + name);
    recorder.last = LastLine::Other;
  } else if (waiting && recorder.last == LastLine::Type) {
    recorder.typed += static_cast<char>(key.code);
    RewriteLine("type " + recorder.typed);
  } else {
    recorder.typed = std::string(1, static_cast<char>(key.code));
    BeginLine("type " + recorder.typed);
    recorder.last = LastLine::Type;
  }
  return key;
}

bool KeyWaiting() {
  BeginPrompt();
  bool waiting = recorder.inner.KeyWaiting();
  recorder.keyWasWaiting = waiting;
  return waiting;
}

void DiscardTypeAhead() {
  recorder.keyWasWaiting = false;
  recorder.inner.DiscardTypeAhead();
}

void ConsoleWrite(std::uint8_t byte) {
  if (!recorder.muted) recorder.inner.ConsoleWrite(byte);
}

void RunEnding(int endState) {
  FinishPrompt(false);
  recorder.ended = true;
  BeginLine("# screen at the end: sha256 " + ScreenSum());
  recorder.last = LastLine::Other;
  recorder.inner.RunEnding(endState);
}

// An undo or redo the platform did between passes, before the next reading.
void RecordHistoryAction(editor::HistoryAction action) {
  if (!recorder.open || recorder.ended) return;
  BeginLine(action == editor::HistoryAction::Undo ? "undo" : "redo");
  recorder.last = LastLine::Other;
}

// The entries the recorder watches over the platform's own.
Host recordingHost{};

}  // namespace

bool OpenRecording(const RecordingRequest& request) {
  if (request.scriptPath.empty()) return true;
  recorder = Recorder{};
  recorder.request = request;
  recorder.out.file = std::fopen(request.scriptPath.c_str(), "wb");
  if (recorder.out.file == nullptr) {
    std::fprintf(stderr, "tarvik: cannot write %s: %s\n", request.scriptPath.c_str(), std::strerror(errno));
    return false;
  }
  recorder.out.seekable = std::ftell(recorder.out.file) >= 0 && std::fseek(recorder.out.file, 0, SEEK_CUR) == 0;
  recorder.scriptPath = AbsolutePath(request.scriptPath);
  if (!request.filesFolder.empty()) {
    if (const int error = MakeFolders(request.filesFolder); error != 0) {
      std::fprintf(stderr, "tarvik: cannot make %s: %s\n", request.filesFolder.c_str(), std::strerror(error));
      std::fclose(recorder.out.file);
      recorder = Recorder{};
      return false;
    }
  }
  recorder.open = true;
  return true;
}

void OpenRecordingInMemory(const RecordingRequest& request) {
  recorder = Recorder{};
  recorder.request = request;
  recorder.out.inMemory = true;
  recorder.open = true;
}

const std::string& RecordedScript() { return recorder.out.memory; }

void BeginRecording(const Host& inner, const std::string& version, const std::string& windowSize,
                    const editor::StartFiles& start) {
  if (!recorder.open) return;
  recorder.inner = inner;
  std::string name = version;
  while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
  WriteHeader(name, windowSize);
  Host watched{};
  watched.MouseInstalled = MouseInstalled;
  watched.ReadMouse = ReadMouse;
  watched.WaitKey = WaitKey;
  watched.KeyWaiting = KeyWaiting;
  watched.DiscardTypeAhead = DiscardTypeAhead;
  watched.ConsoleWrite = ConsoleWrite;
  watched.RunEnding = RunEnding;
  recordingHost = ForwardingHost(inner, watched);
  Install(recordingHost);
  editor::SetHistoryListener(RecordHistoryAction);
  RecordStartFile(start.image, true, start.hostPaths);
  RecordStartFile(start.palette, false, start.hostPaths);
}

void RecordCreatedFile(const std::string& hostPath) {
  if (!recorder.open) return;
  CarryFile(hostPath);
}

void RecordDeletedFile(const std::string& hostPath) {
  if (!recorder.open) return;
  const std::optional<std::string> folderName = FolderName(hostPath);
  if (!folderName)
    BeginLine("# " + Named(hostPath) + " is deleted: " + std::string(kNoSpelling));
  else
    BeginLine("delete-file " + ScriptName(*folderName, NamePlace::Word));
  recorder.last = LastLine::Other;
}

void EndRecording() {
  if (!recorder.open) return;
  Output& out = recorder.out;
  if (out.holding) Write(out.held);
  out.holding = false;
  if (out.file != nullptr) {
    if (std::fclose(out.file) != 0 && out.error == 0) out.error = errno;
    out.file = nullptr;
    if (out.error != 0)
      std::fputs(("tarvik: the recording " + recorder.request.scriptPath +
                  " is incomplete: " + std::strerror(out.error) + "\n")
                     .c_str(),
                 stderr);
  }
  recorder.open = false;
}

}  // namespace host::replay
