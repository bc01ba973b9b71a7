#!/usr/bin/env bash
# The README's own set-up lines, run as they stand in a fresh clone of the
# sources, so that a line of the README that fails is a failing test.
#
# The rule: a set-up line is a line of a ```sh block of README.md whose
# command is `bash scripts/setup.sh WHAT ...`, after any NAME=VALUE words;
# what follows a blank and `#` is its comment. Every such line runs, in the
# README's order, as written, in the clone's top folder, where:
#   - no display is open and HOME is a scratch folder;
#   - an install line has DESTDIR a scratch root, so that it keeps the
#     prefix the line gives it (PREFIX, or the default one) in what it
#     writes, but puts its files under the scratch root;
#   - `test` is not run: it is the command that runs this test.
# Then each is held to what it promises:
#   run      (no display) builds, says why it starts no editor, starts none;
#   install  the installed files' list under the prefix, the programs run;
#   package  dist/SHA256SUMS holds the packages it names;
#   web      serves the page (naming the version) and its .wasm as
#            application/wasm at the address it prints; then it is stopped;
# and every dist/ or build/ path its comment names is there.
# Run from the repository's root, after scripts/setup.sh installed the tools.
source "$(dirname "${BASH_SOURCE[0]}")/package_lib.bash"

WORK=$(mktemp -d)
SERVER_PID=
cleanup() {
  [[ -n $SERVER_PID ]] && kill "$SERVER_PID" 2>/dev/null
  rm -rf "$WORK"
}
trap cleanup EXIT
export HOME=$WORK/home
root=$WORK/root
mkdir "$HOME" "$root"
clone=$WORK/clone
scratch_clone "$clone"
version=$(project_version)

# The set-up lines, one a line: the command, a tab, the comment.
awk '/^```sh$/ { block = 1; next } /^```$/ { block = 0 } block' README.md |
  sed -n 's/^\(\([A-Z_][A-Z_0-9]*=[^ ]* \)*bash scripts\/setup\.sh [a-z].*\)$/\1/p' |
  sed 's/ *# */\t/; s/ *$//' >"$WORK/lines"
for what in run install package web; do
  cut -f1 "$WORK/lines" | grep -q "setup\.sh $what\b" ||
    fail "the README has no set-up line for $what in the form this test reads: $(cat "$WORK/lines")"
done

# The prefix an install line gives: its PREFIX, or the default one.
prefix_of() {  # COMMAND
  local prefix
  prefix=$(sed -n 's/^\(.* \)\{0,1\}PREFIX=\([^ ]*\) .*/\2/p' <<<"$1")
  if [[ -z $prefix ]]; then
    if [[ $(id -u) == 0 ]]; then prefix=/usr/local; else prefix=$HOME/.local; fi
  fi
  echo "$prefix"
}

# `setup.sh web` until it serves: the page and its wasm at the address it
# prints, then stopped.
expect_web_served() {  # COMMAND LOG
  local address="" i
  (cd "$clone" && exec bash -c "exec $1") >"$2" 2>&1 </dev/null &
  SERVER_PID=$!
  for i in $(seq 3000); do
    address=$(grep -o 'http://127\.0\.0\.1:[0-9]*/' "$2" | head -n 1)
    [[ -n $address ]] && break
    kill -0 "$SERVER_PID" 2>/dev/null || fail "'$1' ended before serving: $(tail -n 20 "$2")"
    sleep 0.2
  done
  [[ -n $address ]] || fail "'$1' printed no address in 10 minutes: $(tail -n 20 "$2")"
  python3 - "$address" "$version" <<'END' || fail "'$1' does not serve the browser edition at $address"
import sys, urllib.request
address, version = sys.argv[1], sys.argv[2]
page = urllib.request.urlopen(address).read().decode()
assert f">tarvik-web {version}<" in page, "the page does not name the version"
wasm = urllib.request.urlopen(address + "tarvik.wasm")
assert wasm.headers["Content-Type"] == "application/wasm", wasm.headers["Content-Type"]
assert wasm.read(4) == b"\0asm", "tarvik.wasm is no WebAssembly module"
END
  kill "$SERVER_PID"
  wait "$SERVER_PID" 2>/dev/null
  SERVER_PID=
}

n=0
while IFS=$'\t' read -r command comment; do
  n=$((n + 1))
  what=$(sed 's/.*setup\.sh \([a-z]*\).*/\1/' <<<"$command")
  log=$WORK/line-$n.log
  case $what in
    test) continue ;;
    run)
      [[ $command == "bash scripts/setup.sh run" ]] || fail "a run line with more than this test knows to run: $command"
      expect_run_without_display "$clone" "$log" ;;
    web) expect_web_served "$command" "$log" ;;
    install)
      (cd "$clone" && DESTDIR=$root bash -c "$command") >"$log" 2>&1 </dev/null || fail "'$command' failed: $(tail -n 20 "$log")"
      prefix=$(prefix_of "$command")
      expect_install "$root$prefix" "$prefix" ;;
    *)
      (cd "$clone" && bash -c "$command") >"$log" 2>&1 </dev/null || fail "'$command' failed: $(tail -n 20 "$log")" ;;
  esac
  case $what in
    package) (cd "$clone/dist" && sha256sum -c --quiet SHA256SUMS) || fail "'$command' left no dist/SHA256SUMS that holds" ;;
  esac
  for path in $comment; do
    path=${path%[,;.]}
    [[ $path == dist/* || $path == build/* ]] || continue
    [[ -e $clone/$path ]] || fail "'$command' says it makes $path, which is not there"
  done
  ok "$command"
done <"$WORK/lines"
echo "readme: ok"
