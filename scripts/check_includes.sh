#!/usr/bin/env bash
# Checks that includes run one way: from platform/ and programs/ into src/,
# never back. Prints every include that breaks the rule, as FILE:LINE: TEXT,
# and exits 1 when there is any.
#   src/          includes only src/ (no platform, program or tool, no SDL or
#                 POSIX header, no other library's header)
#   platform/X/   includes only src/ and its own folder
# Usage: scripts/check_includes.sh [ROOT]   (the repository by default)
set -uo pipefail

root=$(cd "${1:-$(dirname "${BASH_SOURCE[0]}")/..}" && pwd)
cd "$root" || exit 2

# Headers of the machine or of libraries the core must not see.
forbidden='^(SDL|SDL2/|X11/|sys/|emscripten|png\.h|zlib\.h|unistd\.h|fcntl\.h|dirent\.h|pthread\.h|poll\.h|termios\.h|dlfcn\.h|signal\.h|spawn\.h|pwd\.h|libgen\.h)'

status=0
report() {  # FILE LINE TEXT
  echo "$1:$2: $3"
  status=1
}

# Where a quoted include names a file: beside the includer, else under src/;
# a name found in neither place is another include folder's, and refused.
resolve() {  # INCLUDER NAME
  local beside
  beside=$(realpath -m "$(dirname "$1")/$2")
  if [[ -e $beside ]]; then
    echo "${beside#"$root"/}"
  elif [[ -e src/$2 ]]; then
    echo "src/$2"
  else
    echo "elsewhere/$2"
  fi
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
    ((ok)) || report "$file" "$number" "$line"
  done <"$file"
}

while IFS= read -r -d '' file; do
  check_file "$file" src
done < <(find src -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)

for platform in platform/*/; do
  platform=${platform%/}
  while IFS= read -r -d '' file; do
    check_file "$file" src "$platform"
  done < <(find "$platform" -type f \( -name '*.h' -o -name '*.cpp' \) -print0 | sort -z)
done

exit $status
