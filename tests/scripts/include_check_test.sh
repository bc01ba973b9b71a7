#!/usr/bin/env bash
# The include check passes on the tree as it stands and catches each kind of
# include that runs the wrong way, planted in a copy of the tree.
set -uo pipefail
source_dir=${TARVIK_SOURCE_DIR:?}
check=$source_dir/scripts/check_includes.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fresh_copy() {
  rm -rf "$scratch/tree"
  mkdir -p "$scratch/tree"
  cp -r "$source_dir/src" "$source_dir/platform" "$source_dir/programs" "$source_dir/tools" "$scratch/tree/"
  if [[ -d $source_dir/convert ]]; then cp -r "$source_dir/convert" "$scratch/tree/"; fi
}

expect() {  # DESCRIPTION WANTED-EXIT WANTED-TEXT
  local output code
  output=$(bash "$check" "$scratch/tree" 2>&1)
  code=$?
  if [[ $code -ne $2 || ( -n $3 && $output != *"$3"* ) ]]; then
    echo "FAIL: $1: exit $code, output: $output"
    failures=$((failures + 1))
  fi
}

plant() {  # FILE LINE (the file and its folders are made when missing)
  mkdir -p "$(dirname "$scratch/tree/$1")"
  printf '%s\n' "$2" >>"$scratch/tree/$1"
}

fresh_copy
expect "the tree as it stands" 0 ""

cases=(
  'src/files/text_file.cpp|#include "window/bell.h"|a platform header named from the core'
  'src/files/text_file.cpp|#include "../../platform/posix/file_services.cpp"|a platform file reached by a relative path'
  'src/editor/grid.cpp|#include "programs/convert/commands.h"|a program header'
  'src/screen/text/text.cpp|#include "tools/psf_font.h"|a build tool header'
  'src/runtime/errors.cpp|#include <unistd.h>|a POSIX header'
  'src/mouse/mouse_driver.cpp|#include <sys/stat.h>|a POSIX system header'
  'src/editor/layout.h|#  include <SDL.h>|an SDL header'
  'platform/replay/script.cpp|#include "window/window.h"|another platform'"'"'s header'
  'platform/none/none_host.cpp|#include "../posix/file_services.cpp"|another platform by a relative path'
  'src/runtime/errors.cpp|#include "screen/display/display.h"|the run-time reaching up into the screen'
  'src/numbers/number_text.cpp|#include "files/text_file.h"|a layer-1 folder reaching up two layers'
  'src/files/text_file.cpp|#include "editor/editor.h"|the files reaching up into the editor'
  'src/screen/drawing/block.h|#include "../../editor/layout.h"|a higher layer by a relative path'
  'src/screen/display/display.cpp|#include "screen/text/text.h"|the display including the text output'
  'src/screen/drawing/drawing.cpp|#include "screen/prompt/prompt.h"|a same-layer pair the table does not name'
  'src/numbers/number_parse.cpp|#include "mouse/mouse.h"|two layer-1 folders the table does not pair'
  'src/sound/beep.h|#pragma once|a folder of src/ without a row in the table'
  'convert/commands.cpp|#include "window/window.h"|the converter including the window platform'
  'convert/formats/png.cpp|#include "../../platform/replay/script.h"|the converter reaching another platform by a relative path'
  'convert/batch.cpp|#include "tools/psf_font.h"|the converter including a build tool'
)
for entry in "${cases[@]}"; do
  IFS='|' read -r file line description <<<"$entry"
  fresh_copy
  plant "$file" "$line"
  expect "$description" 1 "$file:"
done

# What the converter may include: the core, the null host, the file services
# and its own files.
fresh_copy
plant convert/formats/png.h '#pragma once'
plant convert/commands.cpp '#include "formats/png.h"'
plant convert/commands.cpp '#include "files/image_file.h"'
plant convert/commands.cpp '#include "none/none_host.h"'
plant convert/commands.cpp '#include "posix/new_files.h"'
plant convert/commands.cpp '#include <png.h>'
expect "the converter's own, the core's, the null host's and the file services' headers" 0 ""

# The table itself is read: a pair taken out of it is refused where it is used.
fresh_copy
sed -i '/`screen\/prompt\/`/s/, `screen\/text\/`//' "$scratch/tree/src/README.md"
expect "a same-layer pair taken out of the table" 1 "src/screen/prompt/"

# A layer changed in the table turns the includes it then runs up into faults.
fresh_copy
sed -i 's/^| 1 | `numbers\/`/| 3 | `numbers\/`/' "$scratch/tree/src/README.md"
expect "a folder moved above its users" 1 "src/screen/drawing/drawing_rules.h:"

# Without the table there is nothing to check against: that is an error too.
fresh_copy
sed -i '/^| [0-9]/d' "$scratch/tree/src/README.md"
expect "the table missing" 2 "no layer table"

checks=$((${#cases[@]} + 5))
if ((failures)); then
  echo "$failures of $checks checks failed"
  exit 1
fi
echo "the include check passes the tree and catches ${#cases[@]} planted includes and the table's changes"
