#!/usr/bin/env bash
# Set-up for a fresh Debian 12 machine, then one of:
#   run      build and start the editor in a window, in the folder this was run from
#            (further arguments go to the editor: a FILE, --palette FILE, --drive DIR);
#            where no display is open, build only, and exit 1
#   install  build and install the programs and the desktop files (~/.local, or
#            /usr/local for root; PREFIX=DIR names another)
#   test     build and run every test: scripts/test.sh, with its stages (layout, release, clang-tidy, sanitizers,
#            fuzz smoke runs, window under Xvfb, the browser edition in headless chromium, the
#            Debian package built twice, installed and purged);
#            further arguments name the stages to run
#   web      build the browser edition into build/web (the page in build/web/site) and serve it
#            on 127.0.0.1
#   package  build the Debian package dist/tarvik_VERSION_ARCH.deb, the browser edition's site
#            dist/tarvik-web-VERSION.zip, and dist/SHA256SUMS of both
set -euo pipefail

started_in=$PWD
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here"
what=${1:-}
case "$what" in
  run|install|test|web|package) ;;
  *) echo "usage: scripts/setup.sh run [ARGUMENTS...] | install | test [STAGE...] | web | package" >&2; exit 2 ;;
esac

packages=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev libbenchmark-dev
          libsdl2-dev libpng-dev zlib1g-dev libx11-dev console-setup-linux
          xvfb xdotool imagemagick x11-utils shared-mime-info scdoc)
# Readers and checkers the tests hold the outputs against.
if [[ $what == test ]]; then
  packages+=(python3-pil gimp gimp-data desktop-file-utils libxml2-utils xdg-utils libfile-mimeinfo-perl)
  # The layout and the static check of the code (scripts/test.sh format, tidy).
  packages+=(clang-format clang-tidy)
fi
# The Debian tools that build the package, and the checkers its tests hold it
# against.
if [[ $what == test || $what == package ]]; then
  packages+=(dpkg-dev debhelper lintian python3 appstream librsvg2-bin desktop-file-utils man-db unzip)
fi
# The browser edition: its compiler, and the browsers its tests drive. A node
# of the machine's own is kept; Debian's is installed only where none is.
if [[ $what == test || $what == web || $what == package ]]; then
  packages+=(emscripten node-terser rollup)
  # The page's tests run in each engine Debian has: WebKitGTK's MiniBrowser
  # comes with its library, and draws under Xvfb.
  [[ $what == package ]] || packages+=(chromium)
  if [[ $what == test ]]; then packages+=(firefox-esr webkit2gtk-driver libwebkit2gtk-4.1-0 xauth); fi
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

source scripts/build.bash

if [[ $what == package ]]; then
  source scripts/package.bash
  build_packages
  cat dist/SHA256SUMS
  exit 0
fi

if [[ $what == web ]]; then
  build_web
  exec node platform/web/static_server.js build/web/site "${TARVIK_WEB_PORT:-8080}"
fi

if [[ $what == run ]]; then
  TARGETS="tarvik tarvik-replay tarvik-convert" configure_and_build build/release -DCMAKE_BUILD_TYPE=Release
  # Where no display is open the editor is not started: it would have
  # nothing to show its window on, or show it where nobody sees it.
  if [[ -z ${DISPLAY:-}${WAYLAND_DISPLAY:-} ]]; then
    echo "No desktop display is open here; start this from a desktop session." >&2
    echo "Without one, try the scripted host: build/release/tarvik-replay docs/demo.replay" >&2
    exit 1
  fi
  # Drive C: is the folder the command was run from, not the sources.
  cd "$started_in"
  exec "$here/build/release/tarvik" "${@:2}"
fi

if [[ $what == install ]]; then
  # A build of its own, without the tests and benchmarks: everything it
  # builds is what the install rules name, so none of it can be missing.
  configure_and_build build/install -DCMAKE_BUILD_TYPE=Release -DTARVIK_TESTS=OFF -DTARVIK_BENCH=OFF
  cmake --install build/install ${PREFIX:+--prefix "$PREFIX"}
  exit 0
fi

exec bash scripts/test.sh "${@:2}"
