#!/usr/bin/env bash
# Builds and runs every test, in named stages; each stage prints how many of
# its tests passed and failed, as its runner counted them, and the last line
# sums them. A stage that fails does not stop the others; the exit code is 1
# when any failed.
#   bash scripts/test.sh [STAGE...]   (all stages by default, in this order)
#     includes   the include check
#     format     clang-format (.clang-format) over every C++ file of the tree, one test a
#                file: a file that would change fails
#     release    the release build and its tests (ctest)
#     tidy       clang-tidy (.clang-tidy) over every source of the release build and the fuzz
#                targets, one test a file, failing on any finding; a file whose inputs are
#                those of a clean check in the same build folder is not checked again
#     sanitize   the AddressSanitizer and UndefinedBehaviorSanitizer build and its tests (ctest)
#     fuzz       every fuzz target: its past crashes once each, then 5 seconds of fuzzing
#     browser    the page's pure modules in node, then the browser edition in headless
#                chromium (node --test), and its tests for every user in firefox-esr and
#                WebKitGTK (under Xvfb) too, each engine's count printed
#     package    the Debian package and the site's zip (dist/), built twice and compared,
#                checked by lintian, installed with apt-get, run, purged (as root); in fresh
#                clones, setup.sh install and the README's own set-up lines
# The packages are installed by scripts/setup.sh test, which then runs this.
set -uo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$here" || exit 2
source scripts/build.bash
source scripts/test_counts.bash

all_stages=(includes format release tidy sanitize fuzz browser package)
default_stages=("${all_stages[@]}")
stages=("$@")
((${#stages[@]})) || stages=("${default_stages[@]}")
for stage in "${stages[@]}"; do
  [[ " ${all_stages[*]} " == *" $stage "* ]] || { echo "unknown stage: $stage (stages: ${all_stages[*]})" >&2; exit 2; }
done

output=$(mktemp)
trap 'rm -f "$output"' EXIT
passed=0 failed=0 failed_stages=()

# The counts of one stage: printed, added to the sums. A stage fails on any
# failed test, on a runner that failed without a count, and on a runner that
# exited with a failure whatever it counted: a failure it did not count is one
# failure more, so that a failed stage never reads "0 failed".
finish_stage() {  # STAGE STATUS "PASSED FAILED" (empty when there is no count)
  local stage=$1 status=$2 stage_passed stage_failed uncounted=""
  read -r stage_passed stage_failed <<<"$3"
  if [[ -z ${stage_passed:-} ]]; then
    echo "-- $stage: failed before its tests gave a count (exit $status)"
    failed=$((failed + 1))
    failed_stages+=("$stage")
    return
  fi
  if ((status != 0 && stage_failed == 0)); then
    stage_failed=1
    uncounted=" (its runner exited with $status though it counted no failed test)"
  fi
  echo "-- $stage: $stage_passed passed, $stage_failed failed$uncounted"
  passed=$((passed + stage_passed))
  failed=$((failed + stage_failed))
  ((status == 0 && stage_failed == 0)) || failed_stages+=("$stage")
}

stage_includes() {
  echo "== Includes run one way (scripts/check_includes.sh)"
  bash scripts/check_includes.sh >"$output"
  local status=$? wrong
  cat "$output"
  # One check; each include it lists is a failure of its own.
  wrong=$(grep -c . "$output")
  if ((status == 0 && wrong == 0)); then
    finish_stage includes 0 "1 0"
  else
    finish_stage includes "$status" "0 $((wrong ? wrong : 1))"
  fi
}

# A file is formatted when clang-format would change nothing in it.
stage_format() {
  echo "== Format (clang-format, .clang-format)"
  local files bad
  files=$(git ls-files '*.cpp' '*.h')
  if [[ -z $files ]]; then
    finish_stage format 1 ""
    return
  fi
  bad=$(xargs -P "$jobs" -n 8 clang-format --dry-run --Werror 2>&1 <<<"$files" |
    sed -n 's/^\([^:]*\):[0-9]*:[0-9]*: error: .*/\1/p' | sort -u)
  [[ -n $bad ]] && sed 's/^/-- would be reformatted: /' <<<"$bad"
  local wrong
  wrong=$(grep -c . <<<"$bad")
  finish_stage format "$wrong" "$(($(wc -l <<<"$files") - wrong)) $wrong"
}

# The fuzz targets' build: the fuzz stage builds it, the static check reads
# its compile commands.
fuzz_build_options=(-DCMAKE_BUILD_TYPE=Debug -DTARVIK_FUZZ=ON -DTARVIK_WINDOW=OFF -DTARVIK_BENCH=OFF -DTARVIK_TESTS=OFF)

# The files the static check reads, each after the build folder whose compile
# command it takes: every source of the release build, the tests and tools
# among them, and the fuzz targets from the fuzz build. Not the character set
# table the build generates: its maker, tools/make_character_set.cpp, is
# checked instead.
tidy_sources() {
  local dir file
  for dir in build/release build/fuzz; do
    sed -n 's/^  "file": "\(.*\)",\{0,1\}$/\1/p' "$dir/compile_commands.json" | sort -u |
      while read -r file; do
        file=${file#"$here/"}
        [[ $file == /* || $file == build/* ]] && continue
        [[ $dir == build/fuzz && $file != fuzz/* ]] && continue
        echo "$dir $file"
      done
  done
}

# One file's check: its findings, in the project's headers too, go to LOG;
# LOG.failed marks a file with any, or one clang-tidy could not read. The
# configuration is named, so that one clang-tidy cannot read fails every
# file instead of falling back to the defaults. A clean check leaves its key
# (scripts/tidy_key.py) in CLEAN; a key found there is a check already clean
# on the same inputs, and the file is not checked again. A file with findings
# leaves none, and is checked on every run.
tidy_file() {  # COMMANDS_DIR FILE LOG CLEAN
  local key
  key=$(python3 scripts/tidy_key.py "$1" "$2") || key=""
  if [[ -n $key && -e $4/$key ]]; then
    echo "clean before" >"$3.clean"
    return
  fi
  if clang-tidy -p "$1" --config-file=.clang-tidy --quiet --warnings-as-errors='*' \
    --extra-arg=-Wno-unknown-warning-option "$2" >"$3" 2>&1; then
    [[ -z $key ]] || touch "$4/$key"
  else
    touch "$3.failed"
  fi
}

# What every file's key holds besides the file's own inputs: the checker,
# its configuration, how tidy_file calls it, and the names of the tree's
# sources, so that a header put where an include would find it first is
# seen.
tidy_salt() {
  clang-tidy --version
  cat .clang-tidy
  declare -f tidy_file
  find src platform convert programs tools bench fuzz tests -type f \( -name '*.h' -o -name '*.hpp' -o -name '*.inc' -o -name '*.cpp' \) | sort
}

run_ctest() {  # STAGE BUILD_DIR, then environment assignments
  local stage=$1 dir=$2 status
  shift 2
  # A test added without a limit of its own still gets one.
  env "$@" ctest --test-dir "$dir" --output-on-failure --timeout 600 -j "$jobs" | tee "$output"
  status=${PIPESTATUS[0]}
  finish_stage "$stage" "$status" "$(ctest_counts "$output")"
}

stage_tidy() {
  echo "== Static check (clang-tidy, .clang-tidy)"
  # Configuring writes the compile commands; no checked file includes what a
  # build would make, so nothing is built.
  if ! cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null ||
    ! CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja "${fuzz_build_options[@]}" >/dev/null; then
    finish_stage tidy 1 ""
    return
  fi
  local logs checked=0 bad=0 again=0 dir file log
  logs=$(mktemp -d)
  tidy_sources >"$logs/files"
  # Each build's commands, one a file; its clean checks kept in the build.
  for dir in build/release build/fuzz; do
    python3 scripts/tidy_commands.py "$dir" "$logs/$dir" || { rm -rf "$logs"; finish_stage tidy 1 ""; return; }
    mkdir -p "$dir/tidy-clean"
  done
  TARVIK_TIDY_SALT=$(tidy_salt | sha256sum)
  export TARVIK_TIDY_SALT
  # The files in parallel, the largest first so that no long one is left to
  # run alone at the end, each to a log of its own numbered in the list's
  # order.
  export -f tidy_file
  awk -v logs="$logs" '{ print $1, $2, logs "/" NR ".log" }' "$logs/files" |
    while read -r dir file log; do echo "$(stat -c %s "$file") $logs/$dir $file $log $dir/tidy-clean"; done |
    sort -rn | cut -d' ' -f2- | xargs -P "$jobs" -L 1 bash -c 'tidy_file "$@"' _
  while read -r dir file; do
    log="$logs/$((++checked)).log"
    [[ -e $log.clean ]] && again=$((again + 1))
    [[ -e $log.failed ]] || continue
    bad=$((bad + 1))
    echo "-- $file"
    cat "$log"
  done <"$logs/files"
  rm -rf "$logs"
  echo "($again of $checked files clean on the same inputs before, not checked again)"
  if ((checked)); then
    finish_stage tidy "$bad" "$((checked - bad)) $bad"
  else
    finish_stage tidy 1 ""
  fi
}

stage_release() {
  echo "== Release build and tests"
  if configure_and_build build/release -DCMAKE_BUILD_TYPE=Release; then
    run_ctest release build/release
  else
    finish_stage release 1 ""
  fi
}

stage_sanitize() {
  echo "== AddressSanitizer and UndefinedBehaviorSanitizer build and tests"
  if configure_and_build build/sanitize -DCMAKE_BUILD_TYPE=Debug -DTARVIK_SANITIZE=ON -DTARVIK_BENCH=OFF; then
    # The window tests too: the tests name the suppression of their one known
    # leak, the D-Bus library's at SDL's start-up (tests/lsan.supp).
    run_ctest sanitize build/sanitize ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  else
    finish_stage sanitize 1 ""
  fi
}

stage_fuzz() {
  echo "== Fuzz smoke runs"
  if ! CC=clang CXX=clang++ configure_and_build build/fuzz "${fuzz_build_options[@]}"; then
    finish_stage fuzz 1 ""
    return
  fi
  local target name corpus seeds regressions ran=0 bad=0
  for target in build/fuzz/fuzz/*_fuzz; do
    [[ -x $target ]] || continue
    name=$(basename "$target")
    echo "-- $name"
    ran=$((ran + 1))
    # Inputs that once crashed a target run first, each once.
    regressions="fuzz/regressions/${name%_fuzz}"
    if [[ -d $regressions ]] && ! "$target" "$regressions"/* >"$output" 2>&1; then
      cat "$output"
      bad=$((bad + 1))
      continue
    fi
    corpus=$(mktemp -d)
    seeds="fuzz/seeds/${name%_fuzz}"
    [[ -d $seeds ]] && cp -r "$seeds"/. "$corpus"/
    if "$target" -max_total_time=5 -timeout=10 -rss_limit_mb=2048 "$corpus" >"$output" 2>&1; then
      tail -n 1 "$output"
    else
      cat "$output"
      bad=$((bad + 1))
    fi
    rm -rf "$corpus"
  done
  # A build that made no target has nothing to count.
  if ((ran)); then
    finish_stage fuzz "$bad" "$((ran - bad)) $bad"
  else
    finish_stage fuzz 1 ""
  fi
}

stage_browser() {
  echo "== The page's own modules in node, then the browser edition in chromium, firefox and WebKitGTK"
  # The modules need no build and no browser: their failures show first,
  # and even where the page cannot be built.
  local modules_status modules_counts modules_passed modules_failed status
  node --test tests/platform/web/page/ | tee "$output"
  modules_status=${PIPESTATUS[0]}
  modules_counts=$(node_test_counts "$output")
  read -r modules_passed modules_failed <<<"${modules_counts:-0 1}"
  # The page's tests hold it against the scripted host of the release build,
  # and its pictures against the release build's window.
  if ! TARGETS="tarvik-replay tarvik" configure_and_build build/release -DCMAKE_BUILD_TYPE=Release || ! build_web ||
    ! (cd tests/platform/web && npm ci --no-audit --no-fund --loglevel=error); then
    finish_stage browser 1 "$modules_passed $((modules_failed + 1))"
    return
  fi
  # Every page test in chromium; the tests that matter for every user
  # (engines.test.js) in firefox and WebKitGTK too, each engine counted.
  local passed_all=$modules_passed failed_all=$modules_failed engine counts engine_passed engine_failed
  status=$modules_status
  for engine in chromium firefox webkit; do
    if ! counts=$(browser_engine "$engine"); then status=1; fi
    read -r engine_passed engine_failed <<<"$counts"
    echo "-- browser ($engine): $engine_passed passed, $engine_failed failed"
    passed_all=$((passed_all + engine_passed))
    failed_all=$((failed_all + engine_failed))
  done
  finish_stage browser "$status" "$passed_all $failed_all"
}

# Runs the page's tests in one engine; prints "PASSED FAILED" (a failure when
# the engine is missing or its runner gave no count), and fails with the run.
browser_engine() {  # ENGINE
  local engine=$1 tests=(tests/platform/web/engines.test.js) run=() counts status
  case "$engine" in
    chromium) tests=(tests/platform/web/*.test.js); command -v chromium >/dev/null || { echo "chromium is missing" >&2; echo "0 1"; return 1; } ;;
    firefox) [[ -x /usr/bin/firefox-esr ]] || { echo "firefox-esr is missing" >&2; echo "0 1"; return 1; } ;;
    webkit) [[ -x /usr/bin/WebKitWebDriver ]] || { echo "webkit2gtk-driver is missing" >&2; echo "0 1"; return 1; }
            run=(xvfb-run -a -s "-screen 0 1920x1200x24") ;;
  esac
  TARVIK_ENGINE=$engine TARVIK_REPLAY=build/release/tarvik-replay TARVIK_BUILD_DIR=$PWD/build/release \
    TARVIK_WEB_DIR=build/web/site "${run[@]}" node --test "${tests[@]}" >"$output.$engine" 2>&1
  status=$?
  cat "$output.$engine" >&2
  counts=$(node_test_counts "$output.$engine")
  rm -f "$output.$engine"
  echo "${counts:-0 1}"
  [[ $status == 0 && -n $counts ]]
}

stage_package() {
  echo "== Debian package: two builds, lintian, install, run, purge; setup.sh install and the README's set-up lines in fresh clones"
  # Three tests of many steps, each step needing the last: a test's first
  # failure ends it.
  local test ran=0 bad=0
  for test in package install readme; do
    echo "-- $test"
    ran=$((ran + 1))
    bash "tests/package/${test}_test.sh" || bad=$((bad + 1))
  done
  finish_stage package "$bad" "$((ran - bad)) $bad"
}

for stage in "${stages[@]}"; do
  "stage_$stage"
done

echo "tests: $passed passed, $failed failed"
if ((${#failed_stages[@]})); then
  echo "failed stages: ${failed_stages[*]}"
  exit 1
fi
