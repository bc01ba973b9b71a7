#!/usr/bin/env bash
# One behaviour for the three programs: -h and --help print the usage with
# every option on standard output and exit 0; --version prints NAME VERSION;
# an option a program does not know gets one line and the usage on standard
# error and exit code 2; help or version that cannot be written (a full disk)
# exits 1 with a message.
set -euo pipefail
: "${TARVIK_BUILD_DIR:?the build directory}"
: "${TARVIK_VERSION:?the project version}"
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

run() {  # PROGRAM ARGUMENTS...: sets CODE, and the outputs in $WORK/out and $WORK/err
  CODE=0
  (cd "$WORK" && timeout 20 "$TARVIK_BUILD_DIR/$1" "${@:2}" >"$WORK/out" 2>"$WORK/err" </dev/null) || CODE=$?
}

# Each program, a command line with an unknown option, and what its help names.
rows=(
  "tarvik|--no-such-option|--drive --palette --recover --record --record-files -h --help --version"
  "tarvik-replay|--no-such-option script|--console --check -h --help --version"
  "tarvik-convert|to-png --no-such-option a.tvk a.png|to-png from-png to-ico to-cur export-palette import-palette info sheet --palette --first --reduce --scale --transparent --keep-indices --match-colours --sizes --fit --hotspot --format --columns --labels --out-dir --quiet -h --help --version"
)
for row in "${rows[@]}"; do
  IFS='|' read -r program unknown listed <<<"$row"

  run "$program" --help
  [[ $CODE == 0 && ! -s $WORK/err ]] || fail "$program --help: exit code $CODE, $(cat "$WORK/err")"
  cp "$WORK/out" "$WORK/help"
  for option in $listed; do
    grep -qe "$option\\b" "$WORK/help" || fail "$program --help does not name $option"
  done
  run "$program" -h
  [[ $CODE == 0 ]] && cmp -s "$WORK/out" "$WORK/help" || fail "$program -h is not --help (exit code $CODE)"

  run "$program" --version
  [[ $CODE == 0 && ! -s $WORK/err && $(cat "$WORK/out") == "$program $TARVIK_VERSION" ]] ||
    fail "$program --version: exit code $CODE, '$(cat "$WORK/out")'"
  [[ $(wc -l <"$WORK/out") == 1 ]] || fail "$program --version is not one line"

  # shellcheck disable=SC2086
  run "$program" $unknown
  [[ $CODE == 2 && ! -s $WORK/out ]] || fail "$program $unknown: exit code $CODE, output $(cat "$WORK/out")"
  head -n 1 "$WORK/err" | grep -q "^$program: .*--no-such-option" || fail "$program $unknown: the first line is $(head -n 1 "$WORK/err")"
  # The rest is the usage, the text the help starts with.
  tail -n +2 "$WORK/err" >"$WORK/usage"
  grep -q '^usage: ' "$WORK/usage" || fail "$program $unknown: no usage after the line: $(cat "$WORK/err")"
  [[ $(head -c "$(wc -c <"$WORK/usage")" "$WORK/help") == "$(cat "$WORK/usage")" ]] ||
    fail "$program $unknown: the usage is not the one --help starts with"

  for option in --help -h --version; do
    CODE=0
    (cd "$WORK" && "$TARVIK_BUILD_DIR/$program" "$option" >/dev/full 2>"$WORK/err") || CODE=$?
    [[ $CODE == 1 ]] || fail "$program $option > /dev/full: exit code $CODE"
    grep -q "^$program: .*No space left on device" "$WORK/err" || fail "$program $option > /dev/full said: $(cat "$WORK/err")"
  done
done
echo "command lines: ok"
