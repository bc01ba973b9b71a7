#!/usr/bin/env bash
# The bash completion, loaded as bash-completion loads it and asked to
# complete a few command lines; the converter's options it offers are held
# against the options the converter takes for each command.
set -uo pipefail
: "${TARVIK_SOURCE_DIR:?the source directory}"
: "${TARVIK_BUILD_DIR:?the build directory}"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
mkdir "$WORK/icons" && touch "$WORK/face.tvk" "$WORK/FROWN.TVK" "$WORK/fish.txt" "$WORK/warm.pal"
cd "$WORK" || exit 1

# shellcheck source=/dev/null
source "$TARVIK_SOURCE_DIR/data/completions/tarvik.bash" || fail "the completion does not load"
for program in tarvik tarvik-replay tarvik-convert; do
  complete -p "$program" >/dev/null 2>&1 || fail "no completion is registered for $program"
done

completions() {  # LINE: the words bash would offer for its last word, sorted, on one line
  local line=$1 function
  read -ra COMP_WORDS <<<"$line"
  [[ $line == *" " ]] && COMP_WORDS+=("")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMP_LINE=$line COMP_POINT=${#line}
  function=$(complete -p "${COMP_WORDS[0]}" | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
  COMPREPLY=()
  "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]:-}"
  printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ $//'
}

while IFS='|' read -r line expected; do
  got=$(completions "$line")
  [[ $got == "$expected" ]] || fail "'$line' completes to '$got', not '$expected'"
done <<'END'
tarvik --re|--record --record-files --recover
tarvik --drive |icons
tarvik f|face.tvk
tarvik --palette w|warm.pal
tarvik-replay --c|--check --console
tarvik-replay f|face.tvk fish.txt
tarvik-convert to-|to-cur to-ico to-png
tarvik-convert i|import-palette info
tarvik-convert to-png --s|--scale --size
tarvik-convert to-ico --s|--sizes
tarvik-convert export-palette warm.pal --format |gpl hex pal
tarvik-convert sheet --l|--labels
tarvik-convert from-|from-cur from-ico from-png
tarvik-convert from-ico --s|--scale --size
tarvik-convert from-png face.png --dither |diffusion none ordered
END

# Every option offered for a command is one the converter takes for it, and
# one it refuses is not offered.
convert_program=$TARVIK_BUILD_DIR/tarvik-convert
for command in to-png from-png from-ico from-cur to-ico to-cur export-palette import-palette info sheet; do
  for option in $(completions "tarvik-convert $command --"); do
    "$convert_program" "$command" "$option" x y >/dev/null 2>"$WORK/err"
    ! grep -q "unknown option" "$WORK/err" || fail "the completion offers $option for $command: $(cat "$WORK/err")"
  done
done
"$convert_program" to-png --sizes 16 x y >/dev/null 2>"$WORK/err"
grep -q "unknown option" "$WORK/err" || fail "the converter takes --sizes for to-png: the check above proves nothing"
echo "bash completion: ok"
