#!/usr/bin/env bash
# The window program's arguments, and its start without a display to open.
set -euo pipefail
: "${TARVIK_BUILD_DIR:?the build directory}"
TARVIK=$TARVIK_BUILD_DIR/tarvik
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

run() {  # runs tarvik with the arguments; sets CODE, OUT, ERR
  CODE=0
  timeout 20 "$TARVIK" "$@" >"$WORK/out" 2>"$WORK/err" </dev/null || CODE=$?
  OUT=$(cat "$WORK/out")
  ERR=$(cat "$WORK/err")
}

for option in --help --version; do
  run "$option"
  [[ $CODE == 0 ]] || fail "$option gave exit code $CODE"
  [[ -n $OUT && $(wc -l <"$WORK/out") -le 24 ]] || fail "$option should print one short text: $OUT"
  [[ -z $ERR ]] || fail "$option wrote to the error output: $ERR"
done
run --version
[[ $OUT == "tarvik ${TARVIK_VERSION:?the project version}" ]] || fail "--version does not print the name and version: $OUT"

run --help
for option in --drive --palette --recover --scale-mode --record --record-files; do
  [[ $OUT == *"$option"* ]] || fail "--help does not list $option: $OUT"
done

for arguments in "x y" "--nope" "-h x" "--help --version" "--version x" "" "--drive" "--palette" \
                 "--recover x" "--recover --palette p" "--scale-mode" "--scale-mode smooth" "--drive /nonexistent-$$ x" "x/"; do
  # shellcheck disable=SC2086
  if [[ -z $arguments ]]; then run ""; else run $arguments; fi
  [[ $CODE == 2 ]] || fail "arguments '$arguments' gave exit code $CODE, not 2"
  [[ $ERR == tarvik:*$'\n'usage:* ]] || fail "arguments '$arguments' were refused without a reason and a usage line: $ERR"
  [[ -z $OUT ]] || fail "arguments '$arguments' wrote to the standard output: $OUT"
done

# Nothing to recover: said so, exit code 1, no window.
CODE=0
XDG_STATE_HOME=$WORK/state timeout 20 "$TARVIK" --recover >"$WORK/out" 2>"$WORK/err" </dev/null || CODE=$?
[[ $CODE == 1 && $(cat "$WORK/err") == "tarvik: no recovered icon in $WORK/state/tarvik" ]] ||
  fail "--recover with nothing kept gave exit code $CODE: $(cat "$WORK/err")"

# No display to open: one line that says what to do, exit code 1, nothing of
# the video drivers' own, and no wait for a key. SDL's offscreen driver, which
# it would take silently, does not count as a display.
expected="tarvik: no display: set DISPLAY or WAYLAND_DISPLAY, or use tarvik-replay"
for setting in "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER" \
               "env DISPLAY=:9999 WAYLAND_DISPLAY=nowhere-$$ SDL_VIDEODRIVER=x11" \
               "env -u WAYLAND_DISPLAY DISPLAY=:9999 SDL_VIDEODRIVER=wayland,x11"; do
  CODE=0
  # shellcheck disable=SC2086
  timeout 20 $setting SDL_AUDIODRIVER=dummy "$TARVIK" >"$WORK/out" 2>"$WORK/err" </dev/null || CODE=$?
  [[ $CODE == 1 ]] || fail "$setting: exit code $CODE"
  [[ ! -s $WORK/out ]] || fail "$setting: wrote $(od -c "$WORK/out" | head -3)"
  [[ $(cat "$WORK/err") == "$expected" ]] || fail "$setting: said $(cat "$WORK/err")"
done
echo "window start: ok"
