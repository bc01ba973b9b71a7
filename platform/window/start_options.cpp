#include "start_options.h"

#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

#include "host/file_services.h"
#include "kept_work/recovery.h"

namespace host::window {
namespace {

namespace fs = std::filesystem;

// The value of an option given as "--name value" or "--name=value"; false
// with the fault set when there is none.
bool TakeValue(std::span<const char* const> words, std::size_t& at, std::string_view name, std::string& value,
               std::string& fault) {
  // Expects IsOption to have matched the word already. For "--drive=/a" the name has 7 characters,
  // so word[7] is '=' and the value starts at 8.
  std::string_view word = words[at];
  if (word.size() > name.size() && word[name.size()] == '=') {
    value = word.substr(name.size() + 1);
    return true;
  }
  if (at + 1 >= words.size()) {
    fault = std::string(name) + " needs a value";
    return false;
  }
  // Moves the caller's index onto the value, so the parsing loop does not read it again as a FILE
  // or an option.
  value = words[++at];
  return true;
}

bool IsOption(std::string_view word, std::string_view name) {
  // The '=' test keeps a longer word such as "--drives" from passing as "--drive".
  return word == name || (word.starts_with(name) && word.size() > name.size() && word[name.size()] == '=');
}

// The folder of a file as an absolute path without links, when it exists.
std::optional<fs::path> FolderOf(const std::string& file) {
  std::error_code fault;
  // Made absolute first because a bare "face.tvk" has an empty parent path, which canonical cannot
  // resolve. Only the folder's links are resolved; the file itself need not exist.
  fs::path folder = fs::canonical(fs::absolute(fs::path(file), fault).parent_path(), fault);
  if (fault || !fs::is_directory(folder, fault)) return std::nullopt;
  return folder;
}

// A part of a path as the drive shows it: as it stands when the name rules
// reach it so, else its alias (a long name); as it stands too when the
// folder holds no such entry, so that opening it fails as the name does.
std::string PartOnDrive(const fs::path& folder, const std::string& part) {
  for (const host::ShownEntry& entry : host::ShownEntriesOf(folder.string()))
    if (entry.hostName == part && !entry.driveName.empty()) return entry.driveName;
  return part;
}

// The file's name on the drive: its folders below the drive's, then its own
// name, joined by backslashes; none when it lies outside.
std::optional<std::string> NameOnDrive(const fs::path& drive, const std::string& file) {
  std::optional<fs::path> folder = FolderOf(file);
  if (!folder) return std::nullopt;
  // Compares text only, so both paths must be canonical. A file directly in the drive's folder
  // gives ".", one outside gives a path starting with "..".
  fs::path below = folder->lexically_relative(drive);
  if (below.empty() || *below.begin() == "..") return std::nullopt;
  std::string name;
  fs::path along = drive;
  // Each part is looked up in its own host folder, so "along" grows by host names while "name"
  // collects drive names: sub/spaceship.tvk becomes sub\SPACES~1.TVK if that is its alias.
  for (const fs::path& part : below) {
    if (part == ".") continue;
    name += PartOnDrive(along, part.string()) + "\\";
    along /= part;
  }
  return name + PartOnDrive(*folder, fs::path(file).filename().string());
}

// A path ending in a slash, such as "icons/", has an empty filename.
bool NamesAFile(const std::string& file) { return !file.empty() && !fs::path(file).filename().empty(); }

// The number of a kept pair after --recover or --discard, taken when the next
// word is one.
void TakePairNumber(std::span<const char* const> words, std::size_t& at, std::string& number) {
  if (at + 1 >= words.size()) return;
  std::string_view next = words[at + 1];
  if (next.empty() || next.find_first_not_of("0123456789") != std::string_view::npos) return;
  number = next;
  ++at;
}

std::string TakePairNumberInto(int& number, std::string_view value) {
  if (value.empty()) return {};
  // Longer than any list a folder could hold: refused as a number no pair has.
  const int parsed = value.size() > 6 ? 0 : std::stoi(std::string(value));
  if (parsed < 1) return "kept pairs are numbered from 1, not " + std::string(value);
  number = parsed;
  return {};
}

// An option that stands alone, as a flag.
template <bool StartOptions::*flag>
std::string SetFlag(StartOptions& options, std::string_view) {
  options.*flag = true;
  return {};
}

// An option whose value stands as given; the last one given counts.
template <std::string StartOptions::*text>
std::string SetText(StartOptions& options, std::string_view value) {
  options.*text = value;
  return {};
}

// --recover and --discard, each with the number of a kept pair or none.
template <bool StartOptions::*flag>
std::string SetFlagAndPairNumber(StartOptions& options, std::string_view number) {
  options.*flag = true;
  return TakePairNumberInto(options.pairNumber, number);
}

// A recording goes to one script and one folder.
std::string TakeOnce(std::string& field, std::string_view name, std::string_view value) {
  if (!field.empty()) return std::string(name) + " takes one name";
  field = value;
  return {};
}

constexpr StartOption kStartOptions[] = {
    {"--palette", "", OptionValue::Required, "FILE", "load this palette at start, as LOAD PALETTE of it would",
     SetText<&StartOptions::palette>},
    {"--drive", "", OptionValue::Required, "DIR",
     "the folder that is drive C:, where typed names are found\n"
     "(default: FILE's folder, else the palette's, else the current one)",
     SetText<&StartOptions::drive>},
    {"--scale-mode", "", OptionValue::Required, "MODE", "sharp (the default), pixel-perfect or nearest",
     [](StartOptions& o, std::string_view v) -> std::string {
       std::optional<scaling::ScaleMode> mode = scaling::ScaleModeNamed(v);
       if (!mode) return "--scale-mode is sharp, pixel-perfect or nearest, not " + std::string(v);
       o.scaleMode = *mode;
       return {};
     }},
    {"--recover", "", OptionValue::PairNumber, "[N]", "open the newest unsaved work kept, or pair N of the list",
     SetFlagAndPairNumber<&StartOptions::recover>},
    {"--list", "", OptionValue::None, "", "with --recover: list the kept pairs, numbered, with their times",
     SetFlag<&StartOptions::list>},
    {"--discard", "", OptionValue::PairNumber, "[N]", "with --recover: remove every kept pair, or pair N",
     SetFlagAndPairNumber<&StartOptions::discard>},
    {"--no-undo", "", OptionValue::None, "", "Ctrl+Z and Ctrl+Y are keys as any other, not undo and redo",
     SetFlag<&StartOptions::noUndo>},
    {"--record", "", OptionValue::Required, "FILE", "write the run as a tarvik-replay script, for a bug report",
     [](StartOptions& o, std::string_view v) { return TakeOnce(o.recordScript, "--record", v); }},
    {"--record-files", "", OptionValue::Required, "DIR", "copy the files the run loads or opens at start into DIR",
     [](StartOptions& o, std::string_view v) { return TakeOnce(o.recordFiles, "--record-files", v); }},
    {"--help", "-h", OptionValue::None, "", "show this text", SetFlag<&StartOptions::help>},
    {"--version", "", OptionValue::None, "", "show the version", SetFlag<&StartOptions::version>},
};

// The option a word names: its name or alias, or NAME=VALUE for one that
// takes a value.
const StartOption* OptionOf(std::string_view word) {
  for (const StartOption& option : kStartOptions) {
    if (word == option.name || (!option.alias.empty() && word == option.alias)) return &option;
    if (option.value == OptionValue::Required && IsOption(word, option.name)) return &option;
  }
  return nullptr;
}

constexpr std::string_view kUsage =
    "usage: tarvik [--drive DIR] [--palette FILE] [--scale-mode MODE] [--no-undo] [FILE] [--record FILE "
    "[--record-files DIR]]\n"
    "       tarvik --recover [N] [--drive DIR] [--scale-mode MODE] [--no-undo] | --recover --list | --recover "
    "--discard [N]\n"
    "       tarvik -h | --help | --version\n";
constexpr std::string_view kAbout =
    "Opens the Tarvik Editor in a window: a 20 by 20 icon in 16 colours and its palette,\n"
    "edited with the mouse; names are typed at the prompt. Alt+Enter: full screen.\n"
    "\n"
    "  FILE            open this image at start, as LOAD IMAGE of it would\n";
constexpr std::string_view kMore =
    "\n"
    "Unsaved work (a * in the title) left by NEW, a LOAD or the run's end is kept in\n"
    "$XDG_STATE_HOME/tarvik (~/.local/state/tarvik) until saved or 30 days old.\n"
    "Exit status: 0 after EXIT or a close, 1 after an error, a break or a failed start.\n"
    "See tarvik(1), tarvik-files(5).\n";
constexpr std::size_t kHelpColumn = 18;  // where an option's text begins

// The options that cannot go together, the first that applies being the
// fault; empty when they can.
std::string CombinationFault(const StartOptions& options, std::size_t wordCount, bool hasImage) {
  if ((options.help || options.version) && wordCount != 1) return "--help and --version stand alone";
  if (options.recover && (hasImage || !options.palette.empty()))
    return "--recover opens the recovered icon; it takes no FILE or --palette";
  if ((options.list || options.discard) && !options.recover) return "--list and --discard go with --recover";
  if (options.list && options.discard) return "--list or --discard, not both";
  if (options.list && options.pairNumber != 0) return "--list lists every pair";
  if (!options.recordFiles.empty() && options.recordScript.empty()) return "--record-files goes with --record FILE";
  if (hasImage && !NamesAFile(options.image)) return "FILE names no file: " + options.image;
  return {};
}

std::string NoKeptPair(int number) {
  return "no kept pair " + std::to_string(number) + " (tarvik --recover --list lists them)";
}

// Drive C:: --drive, else the folder of FILE or the palette, else the
// current one; none, with the fault set, when that folder does not exist.
std::optional<fs::path> DriveOf(const StartOptions& options, std::string& fault) {
  std::error_code error;
  if (!options.drive.empty()) {
    fs::path drive = fs::canonical(options.drive, error);
    if (error || !fs::is_directory(drive, error)) {
      fault = "--drive " + options.drive + ": no such folder";
      return std::nullopt;
    }
    return drive;
  }
  const std::string& first = !options.image.empty() ? options.image : options.palette;
  std::optional<fs::path> folder = first.empty() ? fs::current_path(error) : FolderOf(first);
  if (!folder || error) {
    fault = "the folder of " + first + " does not exist";
    return std::nullopt;
  }
  return folder;
}

// --recover: the newest kept pair, or the one numbered.
void PlanRecovery(StartPlan& plan, const StartOptions& options, const std::string& recoveryFolder) {
  std::optional<RecoveryPair> pair;
  if (!recoveryFolder.empty())
    pair = options.pairNumber == 0 ? NewestRecoveryPair(recoveryFolder)
                                   : KeptPairNumbered(recoveryFolder, options.pairNumber);
  if (!pair && options.pairNumber != 0) {
    plan.fault = NoKeptPair(options.pairNumber);
    return;
  }
  if (!pair) {
    plan.fault =
        "no recovered icon in " + (recoveryFolder.empty() ? std::string("the recovery folder") : recoveryFolder);
    return;
  }
  plan.files = {pair->image, pair->palette, true};
  plan.recovered = pair;
}

// FILE and the palette by their names on the drive.
void PlanFilesOnDrive(StartPlan& plan, const StartOptions& options, const fs::path& drive) {
  for (auto [file, name] : {std::pair{&options.image, &plan.files.image}, {&options.palette, &plan.files.palette}}) {
    if (file->empty()) continue;
    std::optional<std::string> onDrive = NameOnDrive(drive, *file);
    if (!onDrive) {
      plan.fault = *file + " is not inside the folder of drive C: (" + plan.driveFolder + ")";
      return;
    }
    *name = *onDrive;
  }
}

}  // namespace

std::span<const StartOption> StartOptionTable() { return kStartOptions; }

std::string UsageText() { return std::string(kUsage); }

std::string HelpText() {
  std::string help = std::string(kUsage) + std::string(kAbout);
  for (const StartOption& option : kStartOptions) {
    std::string names = "  ";
    if (!option.alias.empty()) names += std::string(option.alias) + ", ";
    names += option.name;
    if (!option.valueName.empty()) names += " " + std::string(option.valueName);
    names += names.size() + 2 <= kHelpColumn ? std::string(kHelpColumn - names.size(), ' ') : "  ";
    std::string_view text = option.help;
    const std::size_t newline = text.find('\n');
    help += names + std::string(text.substr(0, newline)) + "\n";
    if (newline != std::string_view::npos)
      help += std::string(kHelpColumn, ' ') + std::string(text.substr(newline + 1)) + "\n";
  }
  return help + std::string(kMore);
}

ParsedStart ParseStartOptions(std::span<const char* const> words) {
  ParsedStart parsed;
  StartOptions& options = parsed.options;
  bool optionsEnded = false;
  bool hasImage = false;
  for (std::size_t at = 0; at < words.size() && parsed.fault.empty(); ++at) {
    std::string_view word = words[at];
    if (optionsEnded || !word.starts_with("-") || word == "-") {
      if (hasImage) parsed.fault = "only one FILE can be opened";
      options.image = word;
      hasImage = true;
      continue;
    }
    if (word == "--") {
      optionsEnded = true;
      continue;
    }
    const StartOption* option = OptionOf(word);
    if (option == nullptr) {
      parsed.fault = "unknown option " + std::string(word);
      continue;
    }
    std::string value;
    if (option->value == OptionValue::Required && !TakeValue(words, at, option->name, value, parsed.fault)) continue;
    if (option->value == OptionValue::PairNumber) TakePairNumber(words, at, value);
    parsed.fault = option->take(options, value);
  }
  if (parsed.fault.empty()) parsed.fault = CombinationFault(options, words.size(), hasImage);
  return parsed;
}

StartPlan PlanStart(const StartOptions& options, const std::string& recoveryFolder) {
  StartPlan plan;
  if (options.list) return plan;  // the run opens no window
  if (options.discard) {
    if (options.pairNumber != 0 && !KeptPairNumbered(recoveryFolder, options.pairNumber))
      plan.fault = NoKeptPair(options.pairNumber);
    return plan;
  }
  const std::optional<fs::path> drive = DriveOf(options, plan.fault);
  if (!drive) return plan;
  plan.driveFolder = drive->string();
  if (options.recover)
    PlanRecovery(plan, options, recoveryFolder);
  else
    PlanFilesOnDrive(plan, options, *drive);
  return plan;
}

}  // namespace host::window
