#!/usr/bin/env bash
# Set-up for a fresh Debian 12 machine, then one of:
#   run      build and start the editor in a window, in the folder this was run from
#            (further arguments go to the editor: a FILE, --palette FILE, --drive DIR)
#   install  build and install the programs and the desktop files (~/.local, or
#            /usr/local for root; PREFIX=DIR names another)
#   test     build and run every test (release, sanitizers, fuzz smoke runs, window under Xvfb,
#            the browser edition in headless chromium)
#   web      build the browser edition into build/web (the page in build/web/site) and serve it
#            on 127.0.0.1
set -euo pipefail

started_in=$PWD
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
what=${1:-}
case "$what" in
  run|install|test|web) ;;
  *) echo "usage: scripts/setup.sh run [ARGUMENTS...] | install | test | web" >&2; exit 2 ;;
esac

packages=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
          libsdl2-dev libpng-dev zlib1g-dev libx11-dev console-setup-linux
          xvfb xdotool imagemagick x11-utils shared-mime-info)
# Readers and checkers the tests hold the outputs against.
if [[ $what == test ]]; then
  packages+=(python3-pil gimp gimp-data desktop-file-utils libxml2-utils xdg-utils libfile-mimeinfo-perl)
fi
# The browser edition: its compiler, and the browser its tests drive. A node
# of the machine's own is kept; Debian's is installed only where none is.
if [[ $what == test || $what == web ]]; then
  packages+=(emscripten chromium)
  command -v node >/dev/null && command -v npm >/dev/null || packages+=(nodejs npm)
fi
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

# emcc needs Debian's acorn, which a node of the machine's own does not find.
build_web() {
  NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  NODE_PATH=/usr/share/nodejs ninja -C build/web -j "$jobs"
}

if [[ $what == web ]]; then
  build_web
  exec node platform/web/static_server.js build/web/site "${TARVIK_WEB_PORT:-8080}"
fi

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
# The window tests too: the tests name the suppression of their one known
# leak, the D-Bus library's at SDL's start-up (tests/lsan.supp).
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/sanitize --output-on-failure -j "$jobs" | tee "$summary"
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
  # Inputs that once crashed a target run first, each once.
  regressions="fuzz/regressions/${name%_fuzz}"
  if [[ -d $regressions ]] && ! "$target" "$regressions"/* >"$summary" 2>&1; then
    cat "$summary"
    exit 1
  fi
  if ! "$target" -max_total_time=5 -timeout=10 -rss_limit_mb=2048 "$corpus" >"$summary" 2>&1; then
    cat "$summary"
    exit 1
  fi
  tail -n 1 "$summary"
  passed=$((passed + 1))
  rm -rf "$corpus"
done
echo "== Browser edition build and tests (headless chromium)"
build_web
(cd tests/platform/web && npm ci --no-audit --no-fund --loglevel=error)
TARVIK_REPLAY=build/release/tarvik-replay TARVIK_WEB_DIR=build/web/site node --test tests/platform/web/ | tee "$summary"
passed=$((passed + $(sed -n 's/^# pass \([0-9]*\)$/\1/p' "$summary")))

echo "tests: $passed passed, 0 failed"
