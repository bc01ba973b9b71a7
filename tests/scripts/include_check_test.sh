#!/usr/bin/env bash
# The include check passes on the tree as it stands, and catches each change
# of its tables and each kind of include that runs the wrong way, planted in
# one copy of the tree: the tables' changes one at a time, then every
# include at once, each to be listed where it was planted and nothing else.
set -uo pipefail
source_dir=${TARVIK_SOURCE_DIR:?}
check=$source_dir/scripts/check_includes.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
tree=$scratch/tree
failures=0 checks=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# Runs the check on ROOT; wants its exit code and, in its output, the text.
expect() {  # DESCRIPTION ROOT WANTED-EXIT WANTED-TEXT
  local output code
  checks=$((checks + 1))
  output=$(bash "$check" "$2" 2>&1)
  code=$?
  if [[ $code -ne $3 || ( -n $4 && $output != *"$4"* ) || ( -z $4 && $3 == 0 && -n $output ) ]]; then
    fail "$1: exit $code, output: $output"
  fi
}

expect "the tree as it stands" "$source_dir" 0 ""

mkdir -p "$tree/cmake"
cp -r "$source_dir/src" "$source_dir/platform" "$source_dir/programs" "$source_dir/convert" "$source_dir/tools" "$tree/"
cp "$source_dir/cmake/version.h.in" "$tree/cmake/"
table=$tree/src/README.md

# ---- The tables are read: each change shows where it is used ----

# A same-layer pair taken out of the table is refused where it is used.
sed -i '/`screen\/prompt\/`/s/, `screen\/text\/`//' "$table"
expect "a same-layer pair taken out of the table" "$tree" 1 "src/screen/prompt/"
cp "$source_dir/src/README.md" "$table"

# A layer changed turns the includes it then runs up into faults.
sed -i 's/^| 1 | `numbers\/`/| 3 | `numbers\/`/' "$table"
expect "a folder of src/ moved above its users" "$tree" 1 "src/screen/drawing/drawing_rules.h:"
cp "$source_dir/src/README.md" "$table"

# The platforms' rows are read as src/'s are: the null host moved up beside
# the converter is refused to it.
sed -i 's/^| 5 | `platform\/none\/`/| 6 | `platform\/none\/`/' "$table"
expect "a platform moved beside the converter" "$tree" 1 "convert/convert_host.cpp:"
cp "$source_dir/src/README.md" "$table"

# Without the table there is nothing to check against: that is an error too.
sed -i '/^| [0-9]/d' "$table"
expect "the table missing" "$tree" 2 "no layer table"
cp "$source_dir/src/README.md" "$table"

# ---- Every include, planted at once ----

# FILE|LINE|WHAT: each refused, where it stands.
refused=(
  'src/files/text_file.cpp|#include "window/bell.h"|a platform header named from the core'
  'src/files/text_file.cpp|#include "../../platform/posix/file_services.cpp"|a platform file reached by a relative path'
  'src/editor/grid.cpp|#include "programs/last_resort.h"|a program header named from the core'
  'src/editor/grid.cpp|#include "convert/formats/png.h"|the converter named from the core'
  'src/screen/text/text.cpp|#include "tools/psf_font.h"|a build tool header'
  'src/runtime/errors.cpp|#include <unistd.h>|a POSIX header'
  'src/mouse/mouse_driver.cpp|#include <sys/stat.h>|a POSIX system header'
  'src/editor/layout.h|#  include <SDL.h>|an SDL header'
  'src/runtime/errors.cpp|#include "screen/display/display.h"|the run-time reaching up into the screen'
  'src/numbers/number_text.cpp|#include "files/text_file.h"|a layer-1 folder reaching up two layers'
  'src/files/text_file.cpp|#include "editor/editor.h"|the files reaching up into the editor'
  'src/screen/drawing/block.h|#include "../../editor/layout.h"|a higher layer by a relative path'
  'src/screen/display/display.cpp|#include "screen/text/text.h"|the display including the text output'
  'src/screen/drawing/drawing.cpp|#include "screen/prompt/prompt.h"|a same-layer pair the table does not name'
  'src/numbers/number_parse.cpp|#include "mouse/mouse.h"|two layer-1 folders the table does not pair'
  'src/sound/beep.h|#pragma once|a folder of src/ without a row in the table'
  'platform/replay/script.cpp|#include "window/window.h"|the replay including the window beside it'
  'platform/window/window.cpp|#include "replay/recorder.h"|the window including the replay beside it'
  'platform/web/web_host.cpp|#include "window/bell.h"|the page including the window beside it'
  'platform/web/web_host.cpp|#include "convert/formats/png.h"|a platform including the converter beside it'
  'platform/none/none_host.cpp|#include "../posix/file_services.cpp"|the null host including the file services beside it'
  'platform/posix/signals.cpp|#include "replay/check.h"|the file services reaching up into the replay'
  'platform/replay/check.cpp|#include "../../programs/last_resort.h"|a platform reaching up into the programs'
  'platform/sound/beep.cpp|#pragma once|a platform without a row in the table'
  'convert/commands.cpp|#include "window/window.h"|the converter including the window platform'
  'convert/formats/png.cpp|#include "../../platform/replay/script.h"|the converter reaching the replay by a relative path'
  'convert/batch.cpp|#include "tools/psf_font.h"|the converter including a build tool'
  'convert/batch.cpp|#include "programs/last_resort.h"|the converter reaching up into the programs'
  'convert/batch.cpp|#include "../tests/support/test_host.h"|the converter including the tests'"'"' support'
  'programs/tarvik.cpp|#include "tools/psf_font.h"|a program including a build tool'
  'programs/tarvik.cpp|#include "no_such_header.h"|a program naming a header found nowhere'
)
# And each taken: the layers below, and the build's version.h.
allowed=(
  'platform/replay/check.cpp|#include "posix/signals.h"|the replay on the file services'
  'platform/window/window.cpp|#include "none/none_host.h"|the window on the null host'
  'convert/commands.cpp|#include "formats/png.h"|the converter'"'"'s own header'
  'convert/commands.cpp|#include "files/image_file.h"|the core'"'"'s byte forms'
  'convert/commands.cpp|#include "none/none_host.h"|the null host'
  'convert/commands.cpp|#include "posix/new_files.h"|the file services'
  'convert/commands.cpp|#include <png.h>|a library header above the core'
  'programs/tarvik.cpp|#include "convert/commands.h"|the converter'
  'programs/tarvik.cpp|#include "web/web_host.h"|a platform'
  'programs/tarvik.cpp|#include "version.h"|the build'"'"'s version'
)

declare -A planted  # FILE:LINE -> what
for entry in "${refused[@]}" "${allowed[@]}"; do
  IFS='|' read -r file line what <<<"$entry"
  mkdir -p "$(dirname "$tree/$file")"
  printf '%s\n' "$line" >>"$tree/$file"
  [[ " ${allowed[*]} " == *"$entry"* ]] || planted["$file:$(wc -l <"$tree/$file")"]=$what
done

# Lists exactly the refused includes, by FILE:LINE; `skip` names one the
# table then allows.
expect_listed() {  # DESCRIPTION SKIP
  local output listed=() at
  checks=$((checks + 1))
  output=$(bash "$check" "$tree" 2>&1)
  [[ $? == 1 ]] || fail "$1: the check did not exit 1"
  while IFS= read -r at; do
    [[ $at =~ ^([^:]+:[0-9]+): ]] && listed+=("${BASH_REMATCH[1]}")
  done <<<"$output"
  for at in "${!planted[@]}"; do
    [[ $at == "$2" || " ${listed[*]} " == *" $at "* ]] || fail "$1: ${planted[$at]} ($at) is not listed"
  done
  for at in "${listed[@]}"; do
    [[ $at != "$2" && -n ${planted[$at]:-} ]] || fail "$1: $at is listed, where no fault was planted"
  done
}

expect_listed "every planted include" ""

# A row's own pairs are read for the platforms too.
sed -i 's/^| 6 | `platform\/replay\/` | |/| 6 | `platform\/replay\/` | `platform\/window\/` |/' "$table"
expect_listed "the replay's row naming the window" "platform/replay/script.cpp:$(wc -l <"$tree/platform/replay/script.cpp")"

if ((failures)); then
  echo "$failures of $checks checks failed"
  exit 1
fi
echo "the include check passes the tree, reads its tables and lists ${#refused[@]} planted includes, taking ${#allowed[@]} others"
