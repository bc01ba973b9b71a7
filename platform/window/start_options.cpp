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
  std::string_view word = words[at];
  if (word.size() > name.size() && word[name.size()] == '=') {
    value = word.substr(name.size() + 1);
    return true;
  }
  if (at + 1 >= words.size()) {
    fault = std::string(name) + " needs a value";
    return false;
  }
  value = words[++at];
  return true;
}

bool IsOption(std::string_view word, std::string_view name) {
  return word == name || (word.starts_with(name) && word.size() > name.size() && word[name.size()] == '=');
}

// The folder of a file as an absolute path without links, when it exists.
std::optional<fs::path> FolderOf(const std::string& file) {
  std::error_code fault;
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
  fs::path below = folder->lexically_relative(drive);
  if (below.empty() || *below.begin() == "..") return std::nullopt;
  std::string name;
  fs::path along = drive;
  for (const fs::path& part : below) {
    if (part == ".") continue;
    name += PartOnDrive(along, part.string()) + "\\";
    along /= part;
  }
  return name + PartOnDrive(*folder, fs::path(file).filename().string());
}

bool NamesAFile(const std::string& file) { return !file.empty() && !fs::path(file).filename().empty(); }

// The number of a kept pair after --recover or --discard, taken when the next
// word is one.
void TakePairNumber(std::span<const char* const> words, std::size_t& at, int& number) {
  if (at + 1 >= words.size()) return;
  std::string_view next = words[at + 1];
  if (next.empty() || next.size() > 6 || next.find_first_not_of("0123456789") != std::string_view::npos) return;
  number = std::stoi(std::string(next));
  if (number == 0) number = -1;  // not a number a list gives
  ++at;
}

}  // namespace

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
    } else if (word == "--") {
      optionsEnded = true;
    } else if (word == "--help" || word == "-h") {
      options.help = true;
    } else if (word == "--version") {
      options.version = true;
    } else if (word == "--no-undo") {
      options.noUndo = true;
    } else if (word == "--recover") {
      options.recover = true;
      TakePairNumber(words, at, options.pairNumber);
    } else if (word == "--list") {
      options.list = true;
    } else if (word == "--discard") {
      options.discard = true;
      TakePairNumber(words, at, options.pairNumber);
    } else if (IsOption(word, "--drive")) {
      TakeValue(words, at, "--drive", options.drive, parsed.fault);
    } else if (IsOption(word, "--palette")) {
      TakeValue(words, at, "--palette", options.palette, parsed.fault);
    } else if (IsOption(word, "--scale-mode")) {
      std::string name;
      if (!TakeValue(words, at, "--scale-mode", name, parsed.fault)) continue;
      std::optional<scaling::ScaleMode> mode = scaling::ScaleModeNamed(name);
      if (mode) options.scaleMode = *mode;
      else parsed.fault = "--scale-mode is sharp, pixel-perfect or nearest, not " + name;
    } else {
      parsed.fault = "unknown option " + std::string(word);
    }
  }
  if (parsed.fault.empty() && (options.help || options.version) && words.size() != 1)
    parsed.fault = "--help and --version stand alone";
  if (parsed.fault.empty() && options.recover && (hasImage || !options.palette.empty()))
    parsed.fault = "--recover opens the recovered icon; it takes no FILE or --palette";
  if (parsed.fault.empty() && (options.list || options.discard) && !options.recover)
    parsed.fault = "--list and --discard go with --recover";
  if (parsed.fault.empty() && options.list && options.discard) parsed.fault = "--list or --discard, not both";
  if (parsed.fault.empty() && options.list && options.pairNumber != 0) parsed.fault = "--list lists every pair";
  if (parsed.fault.empty() && options.pairNumber < 0)
    parsed.fault = "kept pairs are numbered from 1";
  if (parsed.fault.empty() && hasImage && !NamesAFile(options.image))
    parsed.fault = "FILE names no file: " + options.image;
  return parsed;
}

StartPlan PlanStart(const StartOptions& options, const std::string& recoveryFolder) {
  StartPlan plan;
  if (options.list) return plan;  // the run opens no window
  if (options.discard) {
    if (options.pairNumber != 0 && !KeptPairNumbered(recoveryFolder, options.pairNumber))
      plan.fault = "no kept pair " + std::to_string(options.pairNumber) + " (tarvik --recover --list lists them)";
    return plan;
  }
  std::error_code fault;
  fs::path drive;
  if (!options.drive.empty()) {
    drive = fs::canonical(options.drive, fault);
    if (fault || !fs::is_directory(drive, fault)) {
      plan.fault = "--drive " + options.drive + ": no such folder";
      return plan;
    }
  } else {
    const std::string& first = !options.image.empty() ? options.image : options.palette;
    std::optional<fs::path> folder = first.empty() ? fs::current_path(fault) : FolderOf(first);
    if (!folder || fault) {
      plan.fault = "the folder of " + first + " does not exist";
      return plan;
    }
    drive = *folder;
  }
  plan.driveFolder = drive.string();

  if (options.recover) {
    std::optional<RecoveryPair> pair;
    if (!recoveryFolder.empty())
      pair = options.pairNumber == 0 ? NewestRecoveryPair(recoveryFolder)
                                     : KeptPairNumbered(recoveryFolder, options.pairNumber);
    if (!pair && options.pairNumber != 0) {
      plan.fault = "no kept pair " + std::to_string(options.pairNumber) + " (tarvik --recover --list lists them)";
      return plan;
    }
    if (!pair) {
      plan.fault = "no recovered icon in " + (recoveryFolder.empty() ? std::string("the recovery folder") : recoveryFolder);
      return plan;
    }
    plan.files = {pair->image, pair->palette, true};
    plan.recovered = pair;
    return plan;
  }
  for (auto [file, name] : {std::pair{&options.image, &plan.files.image}, {&options.palette, &plan.files.palette}}) {
    if (file->empty()) continue;
    std::optional<std::string> onDrive = NameOnDrive(drive, *file);
    if (!onDrive) {
      plan.fault = *file + " is not inside the folder of drive C: (" + plan.driveFolder + ")";
      return plan;
    }
    *name = *onDrive;
  }
  return plan;
}

}  // namespace host::window
