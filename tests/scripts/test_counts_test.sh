#!/usr/bin/env bash
# The test pipeline's counts come from what its runners print, and a failure
# reaches the closing line and the exit code.
set -uo pipefail
source_dir=${TARVIK_SOURCE_DIR:?}
source "$source_dir/scripts/test_counts.bash"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# READER|OUTPUT (\n between lines)|WANTED "PASSED FAILED", empty for no count
cases=(
  'ctest_counts|Test #1: a ... Passed\n\n100% tests passed, 0 tests failed out of 448\n|448 0'
  'ctest_counts|99% tests passed, 3 tests failed out of 448\n\nThe following tests FAILED:\n|445 3'
  'ctest_counts|0% tests passed, 1 tests failed out of 1\n|0 1'
  'ctest_counts|No tests were found!!!\n|'
  'ctest_counts|ninja: build stopped: subcommand failed.\n|'
  'node_test_counts|ok 1 - a page\n# tests 12\n# suites 0\n# pass 12\n# fail 0\n# cancelled 0\n# skipped 0\n|12 0'
  'node_test_counts|not ok 2 - a page\n# tests 12\n# pass 9\n# fail 2\n# cancelled 1\n|9 3'
  'node_test_counts|Error: Cannot find module puppeteer-core\n|'
)
for entry in "${cases[@]}"; do
  IFS='|' read -r reader text wanted <<<"$entry"
  printf '%b' "$text" >"$scratch/output"
  got=$("$reader" "$scratch/output")
  [[ $got == "$wanted" ]] || fail "$reader of \"$text\": \"$got\", wanted \"$wanted\""
done

# Each kind of runner, stood in for by a program that prints a count and
# exits as the row says, in a copy of the scripts whose builds succeed at
# once: a stage fails when its runner exits with a failure, whatever it
# printed, and the closing line sums what the stages counted.
stubbed=$scratch/stubbed
mkdir -p "$stubbed/scripts" "$stubbed/bin" "$stubbed/tests/package" "$stubbed/tests/platform/web" "$stubbed/build/fuzz/fuzz"
cp "$source_dir/scripts/test.sh" "$source_dir/scripts/build.bash" "$source_dir/scripts/test_counts.bash" "$stubbed/scripts/"
# A runner NAME prints $NAME_TEXT (with \n between lines) and exits $NAME_EXIT.
stub() {  # FILE NAME
  printf '#!/bin/sh\nprintf "%%b" "$%s_TEXT"\nexit "${%s_EXIT:-0}"\n' "$2" "$2" >"$1"
  chmod +x "$1"
}
for program in cmake ninja emcmake npm; do printf '#!/bin/sh\nexit 0\n' >"$stubbed/bin/$program"; done
chmod +x "$stubbed/bin"/*
stub "$stubbed/bin/ctest" CTEST
stub "$stubbed/bin/node" NODE
stub "$stubbed/tests/package/package_test.sh" PACKAGE
stub "$stubbed/tests/package/install_test.sh" INSTALL
stub "$stubbed/tests/package/readme_test.sh" README
stub "$stubbed/build/fuzz/fuzz/first_fuzz" FIRST_FUZZ
stub "$stubbed/build/fuzz/fuzz/second_fuzz" SECOND_FUZZ
ctest_all='100% tests passed, 0 tests failed out of 5\n'
node_all='# tests 12\n# pass 12\n# fail 0\n# cancelled 0\n'

# STAGES|RUNNERS' OUTPUTS AND EXITS|WANTED EXIT|WANTED LINES (; between them)
stubbed_cases=(
  "release|CTEST_TEXT=$ctest_all|0|-- release: 5 passed, 0 failed;tests: 5 passed, 0 failed"
  "release|CTEST_TEXT=$ctest_all CTEST_EXIT=8|1|-- release: 5 passed, 1 failed (its runner exited with 8 though it counted no failed test);tests: 5 passed, 1 failed;failed stages: release"
  "sanitize|CTEST_TEXT=97% tests passed, 3 tests failed out of 100\n CTEST_EXIT=8|1|-- sanitize: 97 passed, 3 failed;tests: 97 passed, 3 failed"
  "release|CTEST_TEXT=No tests were found!!!\n|1|-- release: failed before its tests gave a count (exit 0);tests: 0 passed, 1 failed"
  # The browser stage runs node four times, each printing 12: for the page's
  # modules, then for the page in chromium, firefox and WebKit.
  "browser|NODE_TEXT=$node_all|0|-- browser (chromium): 12 passed, 0 failed;-- browser: 48 passed, 0 failed;tests: 48 passed, 0 failed"
  "browser|NODE_TEXT=$node_all NODE_EXIT=1|1|-- browser: 48 passed, 1 failed (its runner exited with 1 though it counted no failed test);tests: 48 passed, 1 failed;failed stages: browser"
  "fuzz|FIRST_FUZZ_TEXT=Done 10 runs\n|0|-- fuzz: 2 passed, 0 failed;tests: 2 passed, 0 failed"
  "fuzz|FIRST_FUZZ_TEXT=Done 10 runs\n FIRST_FUZZ_EXIT=77|1|-- fuzz: 1 passed, 1 failed;tests: 1 passed, 1 failed;failed stages: fuzz"
  "package|PACKAGE_TEXT=package: ok\n|0|-- package: 3 passed, 0 failed;tests: 3 passed, 0 failed"
  "package|PACKAGE_TEXT=package: ok\n PACKAGE_EXIT=1|1|-- package: 2 passed, 1 failed;tests: 2 passed, 1 failed;failed stages: package"
  "package|README_TEXT=readme: ok\n README_EXIT=1 INSTALL_EXIT=1|1|-- package: 1 passed, 2 failed;tests: 1 passed, 2 failed"
  "release browser package|CTEST_TEXT=$ctest_all CTEST_EXIT=8 NODE_TEXT=$node_all|1|tests: 56 passed, 1 failed;failed stages: release"
)
for entry in "${stubbed_cases[@]}"; do
  IFS='|' read -r stages runners wanted_exit wanted_lines <<<"$entry"
  # The assignments are split at the blanks that begin a NAME=.
  mapfile -t assignments < <(sed 's/ \([A-Z_]*=\)/\n\1/g' <<<"$runners")
  # shellcheck disable=SC2086
  output=$(env PATH="$stubbed/bin:$PATH" "${assignments[@]}" bash "$stubbed/scripts/test.sh" $stages 2>&1)
  code=$?
  [[ $code == "$wanted_exit" ]] || fail "$stages with $runners: exit $code, wanted $wanted_exit: $output"
  IFS=';' read -ra lines <<<"$wanted_lines"
  for line in "${lines[@]}"; do
    grep -qxF -- "$line" <<<"$output" || fail "$stages with $runners: no line \"$line\" in: $output"
  done
done

# A stage that fails: its count is printed, summed into the closing line, and
# the pipeline exits 1. A copy of the tree with one include planted that runs
# the wrong way fails the include stage.
mkdir "$scratch/tree"
(cd "$source_dir" && tar -c --exclude=./build --exclude=./.git --exclude=node_modules .) | tar -x -C "$scratch/tree"
printf '#include "window/bell.h"\n' >>"$scratch/tree/src/files/text_file.cpp"
output=$(bash "$scratch/tree/scripts/test.sh" includes)
code=$?
[[ $code -eq 1 ]] || fail "a failed stage: exit $code"
[[ $output == *"-- includes: 0 passed, 1 failed"* ]] || fail "a failed stage's count: $output"
[[ $output == *"tests: 0 passed, 1 failed"* ]] || fail "a failed stage in the closing line: $output"

# The same stage on the tree as it is passes, and says so.
output=$(bash "$source_dir/scripts/test.sh" includes)
code=$?
[[ $code -eq 0 && $output == *"tests: 1 passed, 0 failed"* ]] || fail "the tree as it is: exit $code: $output"

bash "$source_dir/scripts/test.sh" no-such-stage 2>/dev/null
code=$?
[[ $code -eq 2 ]] || fail "an unknown stage: exit $code"

if ((failures)); then
  echo "$failures checks failed"
  exit 1
fi
echo "the pipeline's counts follow its runners' output"
