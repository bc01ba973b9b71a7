// The window program's command line, and what it means for the run: which
// folder is drive C: and which files are opened at start.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "editor/editor.h"
#include "kept_work/recovery.h"
#include "scaling/scale_mode.h"

namespace host::window {

struct StartOptions {
  bool help = false;
  bool version = false;
  bool recover = false;
  bool list = false;     // --recover --list
  bool discard = false;  // --recover --discard
  int pairNumber = 0;    // --recover N, --recover --discard N: pair N of the list; 0 for none named
  bool noUndo = false;  // --no-undo: Ctrl-Z and Ctrl-Y go to the type-ahead as other keys
  std::string drive;    // --drive DIR, as given
  std::string palette;  // --palette FILE, as given
  std::string image;    // FILE, as given
  scaling::ScaleMode scaleMode = scaling::kDefaultScaleMode;  // --scale-mode NAME
};

struct ParsedStart {
  StartOptions options;
  std::string fault;  // what is wrong with the command line; empty when nothing
};

// Reads the words after the program's name: --drive DIR, --palette FILE,
// --scale-mode sharp|pixel-perfect|nearest (or --drive=DIR and so on),
// --recover [N], --no-undo, -h/--help, --version, at most one FILE, and "--"
// before a FILE that begins with "-"; --list or --discard [N] only after
// --recover.
ParsedStart ParseStartOptions(std::span<const char* const> words);

struct StartPlan {
  std::string driveFolder;     // the folder to make the current one
  editor::StartFiles files;    // what the editor opens, as it names them
  std::optional<RecoveryPair> recovered;  // the pair --recover brings back
  std::string fault;           // why the run cannot start; empty when it can
};

// Drive C: is --drive, else the folder of FILE, else that of the palette,
// else the current folder. A FILE or palette is then named by its place on
// the drive (sub\face.tvk), a long name by its alias (SPACES~1.TVK for
// spaceship.tvk), and must lie inside it. --recover opens the newest pair of
// the recovery folder, or pair N of its list, by its host paths.
StartPlan PlanStart(const StartOptions& options, const std::string& recoveryFolder);

}  // namespace host::window
