#!/usr/bin/env bash
# Checks that includes run down the layers of the tables in src/README.md:
# the system's folders under src/, and above them the platforms, the
# converter and the programs. A file may include its own folder's files, a
# folder of a lower layer, and a folder of its own layer that its row names;
# the build's generated version.h anywhere; nothing else of the sources (no
# build tool, no test). A file of src/ includes no SDL or POSIX header and no
# other library's. Prints every include that breaks a rule, as FILE:LINE:
# TEXT, and every source file in a folder without a row, as FILE:1: with the
# reason; exits 1 when there is any, 2 when the table cannot be read.
# Usage: scripts/check_includes.sh [ROOT]   (the repository by default)
set -uo pipefail

root=$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}" && pwd)
cd "$root" || exit 2

# Headers of the machine or of libraries the core must not see.
forbidden='^(SDL|SDL2/|X11/|sys/|emscripten|png\.h|zlib\.h|unistd\.h|fcntl\.h|dirent\.h|pthread\.h|poll\.h|termios\.h|dlfcn\.h|signal\.h|spawn\.h|pwd\.h|libgen\.h)'
# Folders of the tables named from the root; every other one lies under src/.
from_root='^(platform|convert|programs)/'

# The tables: rows "| LAYER | `FOLDER/` | `ALSO/`, ... | TEXT |".
declare -A layer_of also_of
folders=()
row_pattern='^\|[[:space:]]*([0-9]+)[[:space:]]*\|[[:space:]]*`([^`]+/)`[[:space:]]*\|([^|]*)\|'
in_sources() {  # FOLDER-AS-WRITTEN: the folder from the root, in REPLY
  if [[ $1 =~ $from_root ]]; then REPLY=$1; else REPLY=src/$1; fi
}
while IFS= read -r line; do
  [[ $line =~ $row_pattern ]] || continue
  layer=${BASH_REMATCH[1]} also=${BASH_REMATCH[3]} named=""
  in_sources "${BASH_REMATCH[2]}"
  folder=$REPLY
  layer_of[$folder]=$layer
  while [[ $also =~ \`([^\`]*/)\`(.*) ]]; do
    also=${BASH_REMATCH[2]}
    in_sources "${BASH_REMATCH[1]}"
    named+=" $REPLY"
  done
  also_of[$folder]=$named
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

# The row of a path: the longest folder of the tables it lies in, in REPLY.
row_of() {  # PATH
  local folder
  REPLY=""
  for folder in "${folders[@]}"; do
    [[ $1 == "$folder"* && ${#folder} -gt ${#REPLY} ]] && REPLY=$folder
  done
}

# Whether a file of the row FROM may include a file of the row TO.
rows_allow() {  # FROM TO
  local also
  [[ -n $2 ]] || return 1
  [[ $1 == "$2" ]] && return 0
  ((layer_of[$2] < layer_of[$1])) && return 0
  ((layer_of[$2] == layer_of[$1])) || return 1
  for also in ${also_of[$1]}; do
    [[ $also == "$2" ]] && return 0
  done
  return 1
}

# A path without its "." and ".." parts, in REPLY; one that climbs above the
# root keeps its leading "..".
normalize() {  # PATH
  local part parts kept=()
  IFS=/ read -ra parts <<<"$1"
  for part in "${parts[@]}"; do
    case $part in
      "" | .) ;;
      ..) if ((${#kept[@]})) && [[ ${kept[-1]} != .. ]]; then unset 'kept[-1]'; else kept+=(..); fi ;;
      *) kept+=("$part") ;;
    esac
  done
  local IFS=/
  REPLY="${kept[*]}"
}

# Where a quoted include names a file, in REPLY: beside the includer, else
# under src/, else under platform/ or the repository; "generated" for a
# header the build makes from cmake/; "elsewhere/NAME" for a name found
# nowhere, which is another include folder's and refused.
resolve() {  # INCLUDER NAME
  local place
  normalize "${1%/*}/$2"
  [[ -e $REPLY ]] && return
  for place in src platform .; do
    normalize "$place/$2"
    [[ -e $REPLY ]] && return
  done
  if [[ -e cmake/$2.in ]]; then REPLY=generated; else REPLY=elsewhere/$2; fi
}

check_file() {  # FILE
  local file=$1 number=0 line name from
  local pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*(["<])([^">]+)[">]'
  row_of "$file"
  from=$REPLY
  if [[ -z $from ]]; then
    report "$file" 1 "in no folder of the layer table in src/README.md"
    return
  fi
  while IFS= read -r line; do
    number=$((number + 1))
    [[ $line =~ $pattern ]] || continue
    name=${BASH_REMATCH[2]}
    if [[ ${BASH_REMATCH[1]} == "<" ]]; then
      [[ $file == src/* && $name =~ $forbidden ]] && report "$file" "$number" "$line"
      continue
    fi
    resolve "$file" "$name"
    [[ $REPLY == generated ]] && continue
    row_of "$REPLY"
    rows_allow "$from" "$REPLY" || report "$file" "$number" "$line"
  done <"$file"
}

while IFS= read -r -d '' file; do
  check_file "$file"
done < <(find src platform convert programs -type f \( -name '*.h' -o -name '*.cpp' \) -print0 2>/dev/null | sort -z)

exit $status
