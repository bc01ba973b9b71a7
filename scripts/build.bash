# The builds the set-up and the test pipeline share; sourced, from the
# repository's root.

# TARVIK_JOBS caps the parallel jobs on a shared machine.
jobs=${TARVIK_JOBS:-$(nproc)}

configure_and_build() {  # DIR, then cmake options; TARGETS names targets, all by default
  local dir=$1
  shift
  cmake -S . -B "$dir" -G Ninja "$@" >/dev/null && ninja -C "$dir" -j "$jobs" ${TARGETS:-}
}

# emcc needs Debian's acorn, which a node of the machine's own does not find.
# The page's icons are drawn by the native converter, built first.
build_web() {
  TARGETS=tarvik-convert configure_and_build build/release -DCMAKE_BUILD_TYPE=Release &&
  NODE_PATH=/usr/share/nodejs emcmake cmake -S . -B build/web -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null &&
    NODE_PATH=/usr/share/nodejs ninja -C build/web -j "$jobs"
}
