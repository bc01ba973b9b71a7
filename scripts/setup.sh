#!/usr/bin/env bash
# Set-up for a fresh Debian 12 machine, then one of:
#   run      build and start the editor in a window, in the folder this was run from
#            (further arguments go to the editor: a FILE, --palette FILE, --drive DIR)
#   install  build and install the programs and the desktop files (~/.local, or
#            /usr/local for root; PREFIX=DIR names another)
#   test     build and run every test (release, sanitizers, fuzz smoke runs, window under Xvfb)
set -euo pipefail

started_in=$PWD
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
what=${1:-}
case "$what" in
  run|install|test) ;;
  *) echo "usage: scripts/setup.sh run [ARGUMENTS...] | install | test" >&2; exit 2 ;;
esac

packages=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
          libsdl2-dev libpng-dev zlib1g-dev libx11-dev console-setup-linux
          xvfb xdotool imagemagick x11-utils
          desktop-file-utils libxml2-utils shared-mime-info xdg-utils libfile-mimeinfo-perl)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  if [[ $(id -u) -eq 0 ]]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "These packages are missing; install them with:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
fi

jobs=$(nproc)

configure_and_build() {  # DIR, then cmake options
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null
  ninja -C "$dir" -j "$jobs" ${TARGETS:-}
}

if [[ $what == run ]]; then
  TARGETS="tarvik tarvik-replay tarvik-convert" configure_and_build build/release -DCMAKE_BUILD_TYPE=Release
  if [[ -z ${DISPLAY:-}${WAYLAND_DISPLAY:-} ]]; then
    echo "No desktop display is open here; start this from a desktop session." >&2
    echo "Without one, try the scripted host: build/release/tarvik-replay docs/demo.replay" >&2
  fi
  # Drive C: is the folder the command was run from, not the sources.
  cd "$started_in"
  exec "$here/build/release/tarvik" "${@:2}"
fi

if [[ $what == install ]]; then
  TARGETS="tarvik tarvik-replay tarvik-convert tarvik-icons" configure_and_build build/release -DCMAKE_BUILD_TYPE=Release
  cmake --install build/release ${PREFIX:+--prefix "$PREFIX"}
  exit 0
fi

passed=0
count_passed() {  # the number of tests of a ctest run that passed, from its summary line
  local count
  count=$(sed -n 's/^100% tests passed, 0 tests failed out of \([0-9]*\)$/\1/p' "$1")
  passed=$((passed + ${count:-0}))
}
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT

echo "== Includes run one way"
bash scripts/check_includes.sh
passed=$((passed + 1))

echo "== Release build and tests"
configure_and_build build/release -DCMAKE_BUILD_TYPE=Release
ctest --test-dir build/release --output-on-failure -j "$jobs" | tee "$summary"
count_passed "$summary"

echo "== AddressSanitizer and UndefinedBehaviorSanitizer build and tests"
configure_and_build build/sanitize -DCMAKE_BUILD_TYPE=Debug -DTARVIK_SANITIZE=ON -DTARVIK_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs" -LE window | tee "$summary"
count_passed "$summary"

echo "== Fuzz smoke runs"
CC=clang CXX=clang++ configure_and_build build/fuzz -DCMAKE_BUILD_TYPE=Debug -DTARVIK_FUZZ=ON \
  -DTARVIK_WINDOW=OFF -DTARVIK_BENCH=OFF -DTARVIK_TESTS=OFF
for target in build/fuzz/fuzz/*_fuzz; do
  [[ -x $target ]] || continue
  name=$(basename "$target")
  corpus=$(mktemp -d)
  seeds="fuzz/seeds/${name%_fuzz}"
  [[ -d $seeds ]] && cp -r "$seeds"/. "$corpus"/
  echo "-- $name"
  if ! "$target" -max_total_time=5 -timeout=10 -rss_limit_mb=2048 "$corpus" >"$summary" 2>&1; then
    cat "$summary"
    exit 1
  fi
  tail -n 1 "$summary"
  passed=$((passed + 1))
  rm -rf "$corpus"
done
echo "tests: $passed passed, 0 failed"
