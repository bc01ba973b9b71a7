#!/usr/bin/env bash
# A start file that is another program's (a PNG, an icon, a GIMP palette):
# the editor refuses it with its own report, and the standard error says
# what the converter would of it.
source "$(dirname "${BASH_SOURCE[0]}")/window_lib.bash"

start_display
cd "$WORK"
convert -size 20x20 xc:'#AA0000' picture.png
convert -size 20x20 xc:'#0000AA' icon.ico
printf 'GIMP Palette\nName: two\n0 0 0\n255 255 255\n' >two.gpl
# The editor's own image, which opens.
"$TARVIK_BUILD_DIR/tarvik-convert" from-png picture.png FACE.TVK

refused() {  # EXPECTED-ERROR, then tarvik's arguments: the report on the standard output, the advice on the error
  local expected=$1 code=0
  shift
  env SDL_AUDIODRIVER=dummy timeout 20 "$TARVIK" "$@" >report.txt 2>err.txt </dev/null || code=$?
  [[ $code == 1 ]] || fail "$*: exit code $code"
  grep -q " in module TARVIK" report.txt || fail "$*: the editor's report is missing: $(cat report.txt)"
  [[ $(cat err.txt) == "$expected" ]] || fail "$*: the error output was: $(cat err.txt)"
}
refused "tarvik: picture.png: this is a PNG; use tarvik-convert from-png" picture.png
grep -q "^Bad file mode in module TARVIK" report.txt || fail "the PNG's report: $(cat report.txt)"
refused "tarvik: icon.ico: this is an icon (ICO); use tarvik-convert from-ico" icon.ico
refused "tarvik: two.gpl: this is a GIMP palette; use tarvik-convert import-palette (or --palette)" \
  --palette two.gpl FACE.TVK
# A file of the editor's that is not there says nothing more.
refused "" missing.tvk
echo "window refused start: ok"
