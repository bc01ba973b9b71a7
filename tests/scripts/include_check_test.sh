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
}

expect() {  # DESCRIPTION WANTED-EXIT WANTED-TEXT
  local output code
  output=$(bash "$check" "$scratch/tree")
  code=$?
  if [[ $code -ne $2 || ( -n $3 && $output != *"$3"* ) ]]; then
    echo "FAIL: $1: exit $code, output: $output"
    failures=$((failures + 1))
  fi
}

plant() {  # FILE LINE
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
)
for entry in "${cases[@]}"; do
  IFS='|' read -r file line description <<<"$entry"
  fresh_copy
  plant "$file" "$line"
  expect "$description" 1 "$file:"
done

if ((failures)); then
  echo "$failures of $((${#cases[@]} + 1)) checks failed"
  exit 1
fi
echo "the include check passes the tree and catches ${#cases[@]} planted includes"
