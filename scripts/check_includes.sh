#!/usr/bin/env bash
# Checks that includes run one way: from platform/, convert/ and programs/
# into src/, never back, and inside src/ down the layers of the table in
# src/README.md. Prints every include that breaks a rule, as FILE:LINE: TEXT,
# and exits 1 when there is any.
#   src/F/        includes only src/ (no platform, converter, program or tool,
#                 no SDL or POSIX header, no other library's header): its own
#                 folder F, a folder of a lower layer, or a folder of its own
#                 layer that F's row names
#   platform/X/   includes only src/ and its own folder
#   convert/      includes only src/, platform/none/, platform/posix/ and its
#                 own folder
# A file of src/ in a folder without a row is listed as FILE:1: with the
# reason. Exits 2 when the table cannot be read.
# Usage: scripts/check_includes.sh [ROOT]   (the repository by default)
set -uo pipefail

root=$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}" && pwd)
cd "$root" || exit 2

# Headers of the machine or of libraries the core must not see.
forbidden='^(SDL|SDL2/|X11/|sys/|emscripten|png\.h|zlib\.h|unistd\.h|fcntl\.h|dirent\.h|pthread\.h|poll\.h|termios\.h|dlfcn\.h|signal\.h|spawn\.h|pwd\.h|libgen\.h)'

# The layer table: rows "| LAYER | `FOLDER/` | `ALSO/`, ... | TEXT |".
declare -A layer_of also_of
folders=()
row_pattern='^\|[[:space:]]*([0-9]+)[[:space:]]*\|[[:space:]]*`([^`]+/)`[[:space:]]*\|([^|]*)\|'
while IFS= read -r line; do
  [[ $line =~ $row_pattern ]] || continue
  folder=${BASH_REMATCH[2]}
  layer_of[$folder]=${BASH_REMATCH[1]}
  also_of[$folder]=$(grep -o '`[^`]*/`' <<<"${BASH_REMATCH[3]}" | tr -d '`' | tr '\n' ' ')
  folders+=("$folder")
done <src/README.md 2>/dev/null
if ((${#folders[@]} == 0)); then
  echo "check_includes: no layer table in src/README.md" >&2
  exit 2
fi

status=0
report() {  # FILE LINE TEXT
  echo "$1:$2: $3"
  status=1
}

# The row of a path under src/: the longest folder of the table it lies in.
folder_of() {  # PATH-UNDER-SRC
  local folder best=""
  for folder in "${folders[@]}"; do
    [[ $1 == "$folder"* && ${#folder} -gt ${#best} ]] && best=$folder
  done
  echo "$best"
}

# Whether a file of src/ may include a file of src/ by the table.
layers_allow() {  # INCLUDER TARGET (both under src/)
  local from to also
  from=$(folder_of "${1#src/}")
  to=$(folder_of "${2#src/}")
  [[ -n $from && -n $to ]] || return 1
  [[ $from == "$to" ]] && return 0
  ((layer_of[$to] < layer_of[$from])) && return 0
  ((layer_of[$to] == layer_of[$from])) || return 1
  for also in ${also_of[$from]}; do
    [[ $also == "$to" ]] && return 0
  done
  return 1
}

# Where a quoted include names a file: beside the includer, else under src/,
# else under platform/ or the repository; a name found nowhere is another
# include folder's, and refused.
resolve() {  # INCLUDER NAME
  local beside place
  beside=$(realpath -m "$(dirname "$1")/$2")
  if [[ -e $beside ]]; then
    echo "${beside#"$root"/}"
    return
  fi
  for place in src platform .; do
    if [[ -e $place/$2 ]]; then
      realpath -m --relative-to="$root" "$place/$2"
      return
    fi
  done
  echo "elsewhere/$2"
}

check_file() {  # FILE ALLOWED-FOLDER...
  local file=$1
  shift
  local number=0 line name target allowed ok
  local pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]+)[">]'
  while IFS= read -r line; do
    number=$((number + 1))
    [[ $line =~ $pattern ]] || continue
    name=${BASH_REMATCH[2]}
    if [[ ${BASH_REMATCH[1]} == "<" ]]; then
      if [[ $file == src/* && $name =~ $forbidden ]]; then report "$file" "$number" "$line"; fi
      continue
    fi
    target=$(resolve "$file" "$name")
    ok=0
    for allowed in "$@"; do
      [[ $target == "$allowed"/* ]] && ok=1
    done
    if ((ok)) && [[ $file == src/* ]] && ! layers_allow "$file" "$target"; then ok=0; fi
    ((ok)) || report "$file" "$number" "$line"
  done <"$file"
}

sources() {  # FOLDER
  find "$1" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z
}

while IFS= read -r -d '' file; do
  if [[ -z $(folder_of "${file#src/}") ]]; then
    report "$file" 1 "in no folder of the layer table in src/README.md"
    continue
  fi
  check_file "$file" src
done < <(sources src)

for platform in platform/*/; do
  platform=${platform%/}
  while IFS= read -r -d '' file; do
    check_file "$file" src "$platform"
  done < <(sources "$platform")
done

if [[ -d convert ]]; then
  while IFS= read -r -d '' file; do
    check_file "$file" src platform/none platform/posix convert
  done < <(sources convert)
fi

exit $status
