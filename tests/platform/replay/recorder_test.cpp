// Runs recorded on the null host, replayed by tarvik-replay: the same saved
// files, the same end screen, the same bells; and what --check says.
#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "editor/editor.h"
#include "editor/editor_state.h"
#include "host/file_services.h"
#include "replay/recorder.h"
#include "replay/script.h"
#include "replay/sha256.h"
#include "support/image_file_model.h"
#include "support/layout_model.h"
#include "support/replay_run.h"
#include "support/test_host.h"

using testing_replay::Contains;
using testing_replay::ReplayResult;
using testing_replay::RunReplayProgram;

namespace {

namespace fs = std::filesystem;

host::MouseReading At(int x, int y, bool left = false) {
  return {left, false, static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
}

// A press and a release at a point, each reading taken by `passes` passes.
void Click(testing_host::TestHost& host, int x, int y, int passes = 1) {
  for (int i = 0; i < passes; ++i) host.readings.push_back(At(x, y, true));
  for (int i = 0; i < passes; ++i) host.readings.push_back(At(x, y));
}

void Later(testing_host::TestHost& host, const std::string& text) {
  for (unsigned char c : text) host.laterKeys.push_back(host::CharacterKey(c));
}
void Ahead(testing_host::TestHost& host, const std::string& text) {
  for (unsigned char c : text) host.typeAhead.push_back(host::CharacterKey(c));
}

constexpr int kSaveImageX = 430, kSaveImageY = 244, kSavePaletteX = 438, kSavePaletteY = 187;

// Runs the editor in `folder` on the null host the caller filled (the
// installed host), recording
// it in memory; returns the script.
std::string RecordRun(const fs::path& folder, const host::replay::RecordingRequest& request = {},
                      const editor::StartFiles& start = {}) {
  const fs::path before = fs::current_path();
  fs::current_path(folder);
  host::replay::OpenRecordingInMemory(request);
  host::replay::BeginRecording(host::Current(), "Tarvik Editor v1.0", "", start);
  editor::RunEditor(start);
  host::replay::EndRecording();
  fs::current_path(before);
  return host::replay::RecordedScript();
}

class RecorderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host_ = &testing_host::InstallTestHost();
    recorded_ = testing_replay::MakeScratchDirectory();
  }
  testing_host::TestHost& host() { return *host_; }
  fs::path recorded_;

 private:
  testing_host::TestHost* host_ = nullptr;
};

}  // namespace

TEST_F(RecorderTest, ARecordedRunReplaysToTheSameFilesAndScreen) {
  testing_host::TestHost& h = host();
  Click(h, testing_layout::StripX(2), testing_layout::kStripY, 3);
  // A drag: down on one cell, across two more, up.
  h.readings.push_back(At(testing_layout::CellX(1), testing_layout::CellY(1), true));
  h.readings.push_back(At(testing_layout::CellX(2), testing_layout::CellY(1), true));
  h.readings.push_back(At(testing_layout::CellX(2), testing_layout::CellY(2), true));
  h.readings.push_back(At(testing_layout::CellX(2), testing_layout::CellY(2)));
  Click(h, 498, 132);  // a step up of attribute 2's value
  // SAVE IMAGE: two keys typed ahead, the rest at the prompt with an edit.
  Click(h, kSaveImageX, kSaveImageY);
  Ahead(h, "fa");
  Later(h, "cx");
  h.laterKeys.push_back(host::CharacterKey(8));
  Later(h, "e\r");
  // SAVE PALETTE, named P at the prompt; the run then ends as the readings do.
  Click(h, kSavePaletteX, kSavePaletteY, 2);
  Later(h, "p\r");
  fs::create_directories(recorded_);
  std::ofstream(recorded_ / "OLD.TXT") << "abc";
  std::string script = RecordRun(recorded_);

  EXPECT_TRUE(Contains(script,
                       "# file OLD.TXT, 3 bytes, sha256 "
                       "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\n"))
      << script;
  EXPECT_TRUE(
      Contains(script, "type fa\ntype c\ntype x\nkey Backspace\ntype e\nkey Enter\n# saved FACE.TVK, 407 bytes"))
      << script;
  EXPECT_TRUE(Contains(script, "down\npass 3\nup\npass 3\n")) << script;
  ASSERT_TRUE(fs::exists(recorded_ / "FACE.TVK"));
  ASSERT_TRUE(fs::exists(recorded_ / "P"));

  // Replayed where OLD.TXT is: the same files, the same screen.
  std::string again = testing_replay::MakeScratchDirectory();
  testing_replay::WriteFileBytes(again + "/OLD.TXT", "abc");
  ReplayResult result = RunReplayProgram({"--check", "script.txt"}, script, again);
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(Contains(result.err, "same: FACE.TVK")) << result.err;
  EXPECT_TRUE(Contains(result.err, "same: P")) << result.err;
  EXPECT_TRUE(Contains(result.err, "same: the screen at the end")) << result.err;
  EXPECT_FALSE(fs::exists(again + "/FACE.TVK")) << "--check must save into a scratch copy";
  ReplayResult plain = RunReplayProgram({"script.txt"}, script, again);
  EXPECT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_EQ(testing_replay::ReadFileBytes(again + "/FACE.TVK"),
            testing_replay::ReadFileBytes((recorded_ / "FACE.TVK").string()));
}

TEST_F(RecorderTest, KeysThatWereWaitingTogetherReplayAsOneBatch) {
  // 260 characters overflow the 255-byte line: typed ahead they come in
  // batches of 16, and the batch that does not fit is dropped with one bell;
  // typed one by one each character past the end rings. The replay must
  // give the editor the keys the same way.
  for (bool ahead : {true, false}) {
    testing_host::TestHost& h = testing_host::InstallTestHost();
    Click(h, kSaveImageX, kSaveImageY);
    (ahead ? Ahead(h, std::string(260, 'w')) : Later(h, std::string(260, 'w')));
    h.laterKeys.push_back(host::CharacterKey(27));  // Esc clears the line; the run ends waiting
    std::string script = RecordRun(recorded_);
    const int bells = h.bells;
    ReplayResult result = RunReplayProgram({"--check", "script.txt"}, script);
    EXPECT_EQ(result.exitCode, 0) << result.err;
    int replayBells = 0;
    for (std::size_t at = result.err.find("bell\n"); at != std::string::npos; at = result.err.find("bell\n", at + 1))
      ++replayBells;
    EXPECT_EQ(replayBells, bells) << (ahead ? "typed ahead" : "typed at the prompt");
    EXPECT_TRUE(Contains(result.err, "same: the screen at the end")) << result.err;
  }
}

TEST_F(RecorderTest, CheckNamesTheFileThatDiffersAndTheOneNeverSaved) {
  testing_host::TestHost& h = host();
  Click(h, kSaveImageX, kSaveImageY);
  Ahead(h, "a\r");
  std::string script = RecordRun(recorded_);
  const std::string zeros(64, '0');
  std::size_t sum = script.find("sha256 ", script.find("# saved A.TVK"));
  ASSERT_NE(sum, std::string::npos) << script;
  std::string changed = script;
  changed.replace(sum + 7, 64, zeros);
  changed += "# saved GHOST.TVK, 1 bytes, sha256 " + zeros + "\n";
  ReplayResult result = RunReplayProgram({"--check", "script.txt"}, changed);
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_TRUE(Contains(result.err, "differs: line ")) << result.err;
  EXPECT_TRUE(Contains(result.err, "A.TVK: sha256 ")) << result.err;
  EXPECT_TRUE(Contains(result.err, "GHOST.TVK does not exist")) << result.err;
  EXPECT_TRUE(Contains(result.err, "same: the screen at the end")) << result.err;
}

TEST_F(RecorderTest, AFileALoadReadsIsCopiedEvenWhenTheLoadFails) {
  // A palette value of 99 is out of range: the load ends the run on an error,
  // and the file is what a bug report needs.
  testing_host::TestHost& h = host();
  std::string palette;
  for (int i = 0; i < 16; ++i) palette += (i == 3 ? "99" : std::to_string(i)) + "\r\n";
  testing_replay::WriteFileBytes((recorded_ / "BAD.PAL").string(), palette);
  Click(h, 438, 215);  // LOAD PALETTE
  Ahead(h, "bad.pal\r");
  const fs::path copies = fs::path(testing_replay::MakeScratchDirectory()) / "loaded";
  host::replay::RecordingRequest request;
  request.filesFolder = copies.string();
  std::string script = RecordRun(recorded_, request);
  EXPECT_TRUE(Contains(h.console, "Illegal function call")) << h.console;
  EXPECT_TRUE(Contains(script, "# loaded BAD.PAL, " + std::to_string(palette.size()) + " bytes, sha256 ")) << script;
  EXPECT_EQ(testing_replay::ReadFileBytes((copies / "BAD.PAL").string()), palette);

  // The script and the copy give the same end.
  ReplayResult result = RunReplayProgram({"--check", "script.txt"}, script, copies.string());
  EXPECT_EQ(result.exitCode, 0) << result.err;
  EXPECT_TRUE(Contains(result.out, "Illegal function call")) << result.out;
  EXPECT_TRUE(Contains(result.err, "same: the screen at the end")) << result.err;
}

namespace {

// An image of one painted cell, and a palette of values unlike the default
// ones, as files opened at start.
std::string StartImage() {
  testing_files::ImagePixels rows{};
  rows[7][6] = 9;
  return testing_files::ImageFileModel(rows);
}
std::string StartPalette() {
  std::string text;
  for (int i = 0; i < 16; ++i) text += std::to_string(63 - i) + "\r\n";
  return text;
}

// The script without its lines that begin with `prefix`.
std::string WithoutLines(const std::string& script, const std::string& prefix) {
  std::string kept;
  for (std::size_t at = 0; at < script.size();) {
    std::size_t end = script.find('\n', at);
    std::string line = script.substr(at, end - at + 1);
    if (!line.starts_with(prefix)) kept += line;
    at = end + 1;
  }
  return kept;
}

// Where the start files lie, how the window names them to the editor, and
// the folder the replay runs in: drive C: itself, or the copies.
struct StartFilesCase {
  const char* what;
  std::string image, palette;  // host paths below the drive, or absolute for a recovered pair
  bool recovered, copies;
  std::string imageLine, paletteLine;  // the script's lines, "" when not checked
};

// The case's start files written, named as the window names them to the
// editor: by the names of the script's lines.
editor::StartFiles PlaceStartFiles(const StartFilesCase& c, const fs::path& drive) {
  const fs::path files = c.recovered ? fs::path("/") : drive;
  fs::create_directories((files / c.image).parent_path());
  testing_replay::WriteFileBytes((files / c.image).string(), StartImage());
  if (!c.palette.empty()) testing_replay::WriteFileBytes((files / c.palette).string(), StartPalette());
  editor::StartFiles start;
  start.hostPaths = c.recovered;
  start.image = c.recovered ? c.image : c.imageLine.substr(std::string_view("open-image ").size());
  start.palette =
      c.recovered || c.palette.empty() ? c.palette : c.paletteLine.substr(std::string_view("open-palette ").size());
  return start;
}

// A cell painted beside the opened one; the image and the palette saved.
void PaintAndSave(testing_host::TestHost& h) {
  Click(h, testing_layout::StripX(2), testing_layout::kStripY);
  Click(h, testing_layout::CellX(1), testing_layout::CellY(1));
  Click(h, 498, 132);
  Click(h, kSaveImageX, kSaveImageY);
  Ahead(h, "out\r");
  Click(h, kSavePaletteX, kSavePaletteY);
  Ahead(h, "out.pal\r");
}

// The script replayed where the run's files are (the drive, or the copies
// alone) reaches the same end, and without its open- lines another; a pair
// named by its path outside the folder is refused, as a check keeps to it.
void ExpectReplaysToTheSameEnd(const StartFilesCase& c, const std::string& script, const std::string& replayFolder) {
  ReplayResult checked = RunReplayProgram({"--check", "script.txt"}, script, replayFolder);
  if (c.recovered && !c.copies) {
    EXPECT_EQ(checked.exitCode, 2) << checked.err;
    EXPECT_TRUE(Contains(checked.err, ": " + c.imageLine)) << checked.err;
    return;
  }
  EXPECT_EQ(checked.exitCode, 0) << checked.err;
  EXPECT_TRUE(Contains(checked.err, "same: OUT.TVK")) << checked.err;
  EXPECT_TRUE(Contains(checked.err, "same: the screen at the end")) << checked.err;
  ReplayResult without = RunReplayProgram({"--check", "script.txt"}, WithoutLines(script, "open-"), replayFolder);
  EXPECT_EQ(without.exitCode, 1) << without.err;
  EXPECT_TRUE(Contains(without.err, "differs: ")) << without.err;
}

}  // namespace

TEST_F(RecorderTest, FilesOpenedAtStartAreInTheScriptAndReplayToTheSameEnd) {
  const fs::path kept = fs::path(testing_replay::MakeScratchDirectory()) / "state";
  const std::string keptImage = (kept / "recovered-20261224-080000-00.tvk").string();
  const std::string keptPalette = (kept / "recovered-20261224-080000-00.pal").string();
  const StartFilesCase cases[] = {
      {"in the drive", "FACE.TVK", "P.PAL", false, false, "open-image face", "open-palette p.pal"},
      {"in the drive, copied", "FACE.TVK", "P.PAL", false, true, "open-image face", "open-palette p.pal"},
      {"below the drive (--drive)", "SUB/FACE.TVK", "", false, false, "open-image sub\\face", ""},
      {"a long name, by its alias", "spaceship.tvk", "warm colours.pal", false, false, "open-image SPACES~1.TVK",
       "open-palette WARMCO~1.PAL"},
      {"a long name below the drive, copied", "long folder/spaceship.tvk", "", false, true,
       "open-image LONGFO~1\\SPACES~1.TVK", ""},
      {"the recovered pair", keptImage, keptPalette, true, false, "open-recovered-image " + keptImage,
       "open-recovered-palette " + keptPalette},
      {"the recovered pair, copied", keptImage, keptPalette, true, true,
       "open-recovered-image recovered-20261224-080000-00.tvk",
       "open-recovered-palette recovered-20261224-080000-00.pal"},
  };
  for (const StartFilesCase& c : cases) {
    SCOPED_TRACE(c.what);
    testing_host::TestHost& h = testing_host::InstallTestHost();
    const fs::path drive = testing_replay::MakeScratchDirectory();
    const editor::StartFiles start = PlaceStartFiles(c, drive);
    PaintAndSave(h);
    host::replay::RecordingRequest request;
    const fs::path copies = fs::path(testing_replay::MakeScratchDirectory()) / "loaded";
    if (c.copies) request.filesFolder = copies.string();
    std::string script = RecordRun(drive, request, start);
    ASSERT_TRUE(fs::exists(drive / "OUT.TVK"));

    EXPECT_TRUE(Contains(script, c.imageLine + "\n")) << script;
    if (!c.paletteLine.empty()) {
      EXPECT_TRUE(Contains(script, c.paletteLine + "\n")) << script;
    }
    EXPECT_TRUE(Contains(script, "# opened at start ")) << script;
    if (c.copies) {
      const fs::path copy = c.recovered ? fs::path(c.image).filename() : fs::path(c.image);
      EXPECT_EQ(testing_replay::ReadFileBytes((copies / copy).string()), StartImage());
    }
    for (const char* saved : {"OUT.TVK", "OUT.PAL"}) fs::remove(drive / saved);
    ExpectReplaysToTheSameEnd(c, script, c.copies ? copies.string() : drive.string());
  }
}

// The header names a long-named file by its host name and the alias the
// editor saw; a check whose folder shows that alias for another file says so.
TEST_F(RecorderTest, TheHeaderGivesEachLongNameItsAliasAndACheckComparesThem) {
  testing_host::TestHost& h = host();
  testing_replay::WriteFileBytes((recorded_ / "spaceship.tvk").string(), StartImage());
  testing_replay::WriteFileBytes((recorded_ / "FACE.TVK").string(), StartImage());
  Click(h, testing_layout::StripX(2), testing_layout::kStripY);
  Click(h, testing_layout::CellX(1), testing_layout::CellY(1));
  Click(h, kSaveImageX, kSaveImageY);
  Ahead(h, "spaces~1\r");
  editor::StartFiles start;
  start.image = "SPACES~1.TVK";
  const std::string script = RecordRun(recorded_, {}, start);
  const std::string sum = "407 bytes, sha256 " + host::replay::Sha256Hex(StartImage());
  EXPECT_TRUE(Contains(script, "# file FACE.TVK, " + sum + "\n")) << script;
  EXPECT_TRUE(Contains(script, "# file spaceship.tvk, " + sum + ", drive C: shows it as SPACES~1.TVK\n")) << script;
  EXPECT_TRUE(Contains(script, "open-image SPACES~1.TVK\n# opened at start spaceship.tvk, " + sum + "\n")) << script;
  EXPECT_TRUE(Contains(script, "# saved spaceship.tvk, ")) << script;
  EXPECT_FALSE(fs::exists(recorded_ / "SPACES~1.TVK"));

  for (bool shifted : {false, true}) {
    SCOPED_TRACE(shifted ? "another file takes the alias" : "the same folder");
    const std::string folder = testing_replay::MakeScratchDirectory();
    testing_replay::WriteFileBytes(folder + "/spaceship.tvk", StartImage());
    testing_replay::WriteFileBytes(folder + "/FACE.TVK", StartImage());
    if (shifted) testing_replay::WriteFileBytes(folder + "/spaceship-a.tvk", StartImage());
    ReplayResult checked = RunReplayProgram({"--check", "script.txt"}, script, folder);
    // Shifted, the replay loads and saves spaceship-a.tvk instead.
    EXPECT_EQ(checked.exitCode, shifted ? 1 : 0) << checked.err;
    EXPECT_TRUE(Contains(checked.err, shifted ? "differs: " : "same: spaceship.tvk")) << checked.err;
    EXPECT_EQ(Contains(checked.err,
                       "not as at the recording's start: drive C: shows SPACES~1.TVK for "
                       "spaceship-a.tvk, not for spaceship.tvk"),
              shifted)
        << checked.err;
  }
}

// A long name's alias depends on the names beside it on its way: a check's
// copy shows them as the folder did, so the script's alias finds its file.
TEST_F(RecorderTest, ACheckKeepsTheAliasesOnTheWayToAStartFile) {
  testing_host::TestHost& h = host();
  fs::create_directories(recorded_ / "long fobs");  // LONGFO~1, before "long folder"
  fs::create_directories(recorded_ / "long folder");
  testing_replay::WriteFileBytes((recorded_ / "long folder" / "spaceship-a.tvk").string(), "not this one");
  testing_replay::WriteFileBytes((recorded_ / "long folder" / "spaceship.tvk").string(), StartImage());
  Click(h, testing_layout::StripX(2), testing_layout::kStripY);
  Click(h, testing_layout::CellX(1), testing_layout::CellY(1));
  Click(h, kSaveImageX, kSaveImageY);
  Ahead(h, "out\r");
  editor::StartFiles start;
  start.image = "LONGFO~2\\SPACES~2.TVK";
  const std::string script = RecordRun(recorded_, {}, start);
  EXPECT_TRUE(Contains(script, "# opened at start long folder/spaceship.tvk, 407 bytes")) << script;
  fs::remove(recorded_ / "OUT.TVK");
  ReplayResult checked = RunReplayProgram({"--check", "script.txt"}, script, recorded_.string());
  EXPECT_EQ(checked.exitCode, 0) << checked.err;
  EXPECT_TRUE(Contains(checked.err, "same: OUT.TVK")) << checked.err;
}

namespace {

// Names a script line would end, cut or take for another: a line end that
// would make a command of what follows it, a carriage return, quotes, a
// backslash, blanks, ", " (which ends a note's name), a tab, control bytes
// of both hex digits and DEL, a backslash and quotes inside a quoted name,
// and bytes beyond ASCII, in UTF-8 and not.
const std::string kAwkwardNames[] = {
    "a\ndelete-file FACE.TVK\n#",
    "cr\r",
    "\"quoted\"",
    "back\\slash",
    "two words",
    " leading",
    "trailing ",
    "comma, 3 bytes, sha256 " + std::string(64, 'a'),
    "tab\tname",
    "\xc3\xa9t\xc3\xa9.tvk",
    "\xff\xfe.bin",
    "esc\x1b unit\x1f del\x7f",
    "back\\slash \"and\" blanks",
};

// The lines of a script, each as it stands.
std::vector<std::string> LinesOf(const std::string& script) {
  std::vector<std::string> lines;
  std::istringstream in(script);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The drive name the editor shows a host file of the current folder under.
std::string DriveNameOf(const fs::path& folder, const std::string& hostName) {
  for (const host::ShownEntry& entry : host::ShownEntriesOf(folder.string()))
    if (entry.hostName == hostName) return entry.driveName;
  return {};
}

}  // namespace

TEST_F(RecorderTest, EveryNameReadsBackAsTheNameItIs) {
  // The folder's files travel in the script (as the page's do) and are noted
  // in its header, and the run saves over a long name through its alias.
  testing_host::TestHost& h = host();
  std::map<std::string, std::string> files;
  for (std::size_t i = 0; i < std::size(kAwkwardNames); ++i) files[kAwkwardNames[i]] = "file " + std::to_string(i);
  const std::string target = "new\nclick new.tvk";
  files[target] = StartImage();
  files["FACE.TVK"] = StartImage();
  for (const auto& [name, bytes] : files) testing_replay::WriteFileBytes((recorded_ / name).string(), bytes);
  const std::string alias = DriveNameOf(recorded_, target);
  ASSERT_FALSE(alias.empty());
  Click(h, testing_layout::StripX(2), testing_layout::kStripY);
  Click(h, testing_layout::CellX(1), testing_layout::CellY(1));
  Click(h, kSaveImageX, kSaveImageY);
  Ahead(h, alias + "\r");
  host::replay::RecordingRequest request;
  request.carryFiles = true;
  request.filesFolder = (fs::path(testing_replay::MakeScratchDirectory()) / "copies\nclick new").string();
  const std::string script = RecordRun(recorded_, request);
  const std::string saved = testing_replay::ReadFileBytes((recorded_ / target).string());
  ASSERT_NE(saved, StartImage()) << "the run did not save over " << alias;

  // No name starts a line of its own.
  for (const std::string& line : LinesOf(script))
    EXPECT_FALSE(line.starts_with("delete-file FACE.TVK") || line.starts_with("click new") || line.starts_with("#,"))
        << line << "\n"
        << script;

  // Replayed in an empty folder, the script makes each file under its own name.
  const fs::path again = testing_replay::MakeScratchDirectory();
  ReplayResult plain = RunReplayProgram({"script.txt"}, script, again.string());
  ASSERT_EQ(plain.exitCode, 0) << plain.err << script;
  for (const auto& [name, bytes] : files)
    EXPECT_EQ(testing_replay::ReadFileBytes((again / name).string()), name == target ? saved : bytes) << name;

  // A check finds each file as the header notes it and the saved one the same.
  ReplayResult checked = RunReplayProgram({"--check", "script.txt"}, script);
  EXPECT_EQ(checked.exitCode, 0) << checked.err;
  EXPECT_FALSE(Contains(checked.err, "not as at the recording's start")) << checked.err;
  EXPECT_TRUE(Contains(checked.err, "same: " + target + " (line ")) << checked.err;
}

TEST_F(RecorderTest, AnOpenedNameAndTheCopiesFolderReadBackAsTheyAre) {
  for (bool recovered : {false, true}) {
    SCOPED_TRACE(recovered ? "a recovered path" : "a name on drive C:");
    Click(testing_host::InstallTestHost(), testing_layout::StripX(2), testing_layout::kStripY);
    editor::StartFiles start;
    start.hostPaths = recovered;
    start.image = "a\nclick new\r\"";
    host::replay::RecordingRequest request;
    request.filesFolder = "copies\nclick new";
    const std::string script = RecordRun(recorded_, request, start);
    for (const std::string& line : LinesOf(script)) EXPECT_FALSE(line.starts_with("click new")) << script;
    const host::replay::ScriptSettings settings = host::replay::CheckScript(script);
    EXPECT_EQ(settings.start.image, recovered ? "a\nclick new\r\"" : start.image);
    EXPECT_EQ(settings.start.hostPaths, recovered);
  }
}

TEST_F(RecorderTest, AFileIsCarriedUpTo1MiBAndSummedUpTo16MiB) {
  constexpr std::uintmax_t kMiB = 1 << 20;
  struct Case {
    const char* name;
    std::uintmax_t size;
    bool carried, summed;
  };
  const Case cases[] = {
      {"CARRIED.BIN", kMiB - 1, true, true},    {"CARRIED1.BIN", kMiB, true, true},
      {"OVER.BIN", kMiB + 1, false, true},      {"SUMMED.BIN", 16 * kMiB - 1, false, true},
      {"SUMMED16.BIN", 16 * kMiB, false, true}, {"UNSUMMED.BIN", 16 * kMiB + 1, false, false},
  };
  for (const Case& c : cases) {
    std::string bytes(c.size > 2 * kMiB ? 0 : c.size, 'x');
    if (!bytes.empty()) bytes.back() = 'y';
    testing_replay::WriteFileBytes((recorded_ / c.name).string(), bytes);
    fs::resize_file(recorded_ / c.name, c.size);  // the large ones are holes
  }
  Click(host(), testing_layout::StripX(2), testing_layout::kStripY);
  host::replay::RecordingRequest request;
  request.carryFiles = true;
  const std::string script = RecordRun(recorded_, request);

  const fs::path again = testing_replay::MakeScratchDirectory();
  ReplayResult plain = RunReplayProgram({"script.txt"}, script, again.string());
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string size = std::to_string(c.size) + " bytes, ";
    EXPECT_TRUE(Contains(
        script, "# file " + std::string(c.name) + ", " + size + (c.summed ? "sha256 " : "not summed (too large)\n")))
        << script.substr(0, 2000);
    EXPECT_EQ(Contains(script, "# " + std::string(c.name) + " is not carried: it is larger than 1 MiB\n"), !c.carried);
    if (c.carried)
      EXPECT_EQ(testing_replay::ReadFileBytes((again / c.name).string()),
                testing_replay::ReadFileBytes((recorded_ / c.name).string()));
    else
      EXPECT_FALSE(fs::exists(again / c.name));
  }
}

// The C library's own reading of the clock, as the header gives it.
std::string UtcText(std::time_t at) {
  std::tm utc{};
  gmtime_r(&at, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &utc);
  return text;
}

TEST_F(RecorderTest, TheHeaderSaysWhenTheRunWasRecordedInUtc) {
  Click(host(), testing_layout::StripX(2), testing_layout::kStripY);
  const std::time_t before = std::time(nullptr);
  const std::string script = RecordRun(recorded_);
  const std::time_t after = std::time(nullptr);
  const std::string first = script.substr(0, script.find('\n'));
  bool named = false;
  for (std::time_t at = before; at <= after; ++at)
    named = named || first == "# A run of Tarvik Editor v1.0, recorded " + UtcText(at) + ".";
  EXPECT_TRUE(named) << first << " (recorded from " << UtcText(before) << " to " << UtcText(after) << ")";
}

TEST_F(RecorderTest, TheHeaderListsTheFolderFilesButNotItsFoldersLinksOrTheScript) {
  testing_host::TestHost& h = host();
  Click(h, testing_layout::StripX(2), testing_layout::kStripY);
  std::ofstream(recorded_ / "OLD.TXT") << "abc";
  fs::create_directories(recorded_ / "SUB");
  std::ofstream(recorded_ / "SUB" / "INNER.TXT") << "x";
  // The editor opens no link, so none is listed, least of all one out of the folder.
  const fs::path outside = testing_replay::MakeScratchDirectory();
  std::ofstream(outside / "secret") << "not to travel in a bug report";
  fs::create_symlink(outside / "secret", recorded_ / "SHADOW");
  fs::create_symlink("OLD.TXT", recorded_ / "LINK.TXT");
  fs::create_directory_symlink("SUB", recorded_ / "LINKDIR");
  const fs::path before = fs::current_path();
  fs::current_path(recorded_);
  host::replay::RecordingRequest request;
  request.scriptPath = "run.txt";
  ASSERT_TRUE(host::replay::OpenRecording(request));
  host::replay::BeginRecording(host::Current(), "Tarvik Editor v1.0", "");
  editor::RunEditor({});
  host::replay::EndRecording();
  fs::current_path(before);
  const std::string script = testing_replay::ReadFileBytes((recorded_ / "run.txt").string());
  const std::string abc = "3 bytes, sha256 ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad\n";
  EXPECT_TRUE(Contains(script, "# files in drive C: at the start:\n# file OLD.TXT, " + abc + "move ")) << script;
  for (const char* absent : {"run.txt", "SHADOW", "LINK", "SUB"})
    EXPECT_FALSE(Contains(script, absent)) << absent << "\n" << script;
}

TEST_F(RecorderTest, ACopiesFolderThatIsAFileStopsTheRecordingBeforeItStarts) {
  std::ofstream(recorded_ / "FILE") << "x";
  host::replay::RecordingRequest request;
  request.scriptPath = (recorded_ / "run.txt").string();
  request.filesFolder = (recorded_ / "FILE" / "copies").string();
  EXPECT_FALSE(host::replay::OpenRecording(request));
  request.filesFolder = (recorded_ / "made" / "for" / "copies").string();
  ASSERT_TRUE(host::replay::OpenRecording(request));
  host::replay::EndRecording();
  EXPECT_TRUE(fs::is_directory(request.filesFolder));
}
