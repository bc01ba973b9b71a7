#!/usr/bin/env bash
# The manual pages the build writes, as man formats them: each there, without
# a warning of man or groff, with its NAME line and the sections a reader
# looks for.
set -euo pipefail
: "${TARVIK_BUILD_DIR:?the build directory}"
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
command -v man >/dev/null || fail "man is missing: the set-up (scripts/setup.sh) installs it"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# A page with a fault, to show that the warnings are seen at all.
printf '.TH BROKEN 1\n.SH NAME\n.NOSUCHMACRO x\n' >"$WORK/broken.1"
MANWIDTH=80 man --warnings -l "$WORK/broken.1" >/dev/null 2>"$WORK/err" || true
[[ -s $WORK/err ]] || fail "man --warnings reports nothing of a broken page: the check proves nothing"

for row in "tarvik.1|SYNOPSIS OPTIONS EXIT_STATUS" "tarvik-replay.1|SYNOPSIS OPTIONS SCRIPT_LANGUAGE EXIT_STATUS" \
           "tarvik-convert.1|SYNOPSIS COMMANDS OPTIONS EXIT_STATUS" "tarvik-files.5|IMAGE_FILE PALETTE_FILE"; do
  page=${row%%|*} sections=${row#*|}
  file=$TARVIK_BUILD_DIR/data/man/$page
  [[ -f $file ]] || fail "no manual page $file (is scdoc installed?)"
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$file" >"$WORK/text" 2>"$WORK/err" || fail "man failed on $page"
  [[ ! -s $WORK/err ]] || fail "man warns about $page: $(cat "$WORK/err")"
  grep -q "^ *${page%.*} - " "$WORK/text" || fail "$page has no NAME line"
  for section in $sections; do
    grep -qx "${section//_/ }" "$WORK/text" || fail "$page has no section ${section//_/ }"
  done
done
echo "manual pages: ok"
