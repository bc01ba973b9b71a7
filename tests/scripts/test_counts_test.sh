#!/usr/bin/env bash
# The test pipeline's counts come from what its runners print, and a failure
# reaches the closing line and the exit code. Each check is named by the rule
# it holds the pipeline to.
set -uo pipefail
source_dir=${TARVIK_SOURCE_DIR:?}
source "$source_dir/scripts/test_counts.bash"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {  # RULE WHAT
  echo "FAIL: $1: $2"
  failures=$((failures + 1))
}

# RULE|READER|OUTPUT (\n between lines)|WANTED "PASSED FAILED", empty for no count
cases=(
  "ctest's summary gives its passed and failed tests|ctest_counts|Test #1: a ... Passed\n\n100% tests passed, 0 tests failed out of 448\n|448 0"
  "ctest's summary gives its passed and failed tests|ctest_counts|99% tests passed, 3 tests failed out of 448\n\nThe following tests FAILED:\n|445 3"
  "ctest's summary gives its passed and failed tests|ctest_counts|0% tests passed, 1 tests failed out of 1\n|0 1"
  "a ctest run without its summary gives no count|ctest_counts|No tests were found!!!\n|"
  "a ctest run without its summary gives no count|ctest_counts|ninja: build stopped: subcommand failed.\n|"
  "node's closing lines give its passed and failed tests|node_test_counts|ok 1 - a page\n# tests 12\n# suites 0\n# pass 12\n# fail 0\n# cancelled 0\n# skipped 0\n|12 0"
  "a cancelled node test counts as failed|node_test_counts|not ok 2 - a page\n# tests 12\n# pass 9\n# fail 2\n# cancelled 1\n|9 3"
  "a node run without its closing lines gives no count|node_test_counts|Error: Cannot find module puppeteer-core\n|"
)
for entry in "${cases[@]}"; do
  IFS='|' read -r rule reader text wanted <<<"$entry"
  printf '%b' "$text" >"$scratch/output"
  got=$("$reader" "$scratch/output")
  [[ $got == "$wanted" ]] || fail "$rule" "$reader of \"$text\": \"$got\", wanted \"$wanted\""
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
# node runs four times in the browser stage: the page's modules (MODULES),
# then the page in chromium, firefox and WebKit (NODE).
stub "$stubbed/bin/modules" MODULES
stub "$stubbed/bin/page" NODE
printf '#!/bin/sh\ncase "$*" in\n  *web/page/*) exec modules ;;\nesac\nexec page\n' >"$stubbed/bin/node"
chmod +x "$stubbed/bin/node"
stub "$stubbed/tests/package/package_test.sh" PACKAGE
stub "$stubbed/tests/package/install_test.sh" INSTALL
stub "$stubbed/tests/package/readme_test.sh" README
stub "$stubbed/build/fuzz/fuzz/first_fuzz" FIRST_FUZZ
stub "$stubbed/build/fuzz/fuzz/second_fuzz" SECOND_FUZZ
ctest_all='100% tests passed, 0 tests failed out of 5\n'
modules_all='# tests 30\n# pass 30\n# fail 0\n# cancelled 0\n'
node_all='# tests 12\n# pass 12\n# fail 0\n# cancelled 0\n'
exited='its runner exited with 1 though it counted no failed test'

# RULE|STAGES|RUNNERS' OUTPUTS AND EXITS|WANTED EXIT|WANTED LINES (; between them)
stubbed_cases=(
  "a stage passes on its runner's count|release|CTEST_TEXT=$ctest_all|0|-- release: 5 passed, 0 failed;tests: 5 passed, 0 failed"
  "a runner that exits with a failure fails its stage whatever it counted|release|CTEST_TEXT=$ctest_all CTEST_EXIT=8|1|-- release: 5 passed, 1 failed (its runner exited with 8 though it counted no failed test);tests: 5 passed, 1 failed;failed stages: release"
  "a stage counts the failures its runner counted|sanitize|CTEST_TEXT=97% tests passed, 3 tests failed out of 100\n CTEST_EXIT=8|1|-- sanitize: 97 passed, 3 failed;tests: 97 passed, 3 failed"
  "a stage without a count is one failure|release|CTEST_TEXT=No tests were found!!!\n|1|-- release: failed before its tests gave a count (exit 0);tests: 0 passed, 1 failed;failed stages: release"
  # The browser stage runs node four times: for the page's modules, then for
  # the page in chromium, firefox and WebKit, each engine's run printing NODE.
  "a stage passes on its runner's count|browser|MODULES_TEXT=$modules_all NODE_TEXT=$node_all|0|-- browser (chromium): 12 passed, 0 failed;-- browser: 66 passed, 0 failed;tests: 66 passed, 0 failed"
  "a runner that exits with a failure fails its stage whatever it counted|browser|MODULES_TEXT=$modules_all NODE_TEXT=$node_all NODE_EXIT=1|1|-- browser: 66 passed, 1 failed ($exited);tests: 66 passed, 1 failed;failed stages: browser"
  "a runner that exits with a failure fails its stage whatever it counted|browser|MODULES_TEXT=$modules_all MODULES_EXIT=1 NODE_TEXT=$node_all|1|-- browser: 66 passed, 1 failed ($exited);tests: 66 passed, 1 failed;failed stages: browser"
  "a stage counts the failures its runner counted|browser|MODULES_TEXT=# pass 28\n# fail 2\n MODULES_EXIT=1 NODE_TEXT=# pass 9\n# fail 3\n NODE_EXIT=1|1|-- browser: 55 passed, 11 failed;tests: 55 passed, 11 failed"
  "a runner without a count is one failure of its stage|browser|NODE_TEXT=$node_all|1|-- browser: 36 passed, 1 failed;tests: 36 passed, 1 failed;failed stages: browser"
  "a runner without a count is one failure of its stage|browser|MODULES_TEXT=$modules_all|1|-- browser: 30 passed, 3 failed;tests: 30 passed, 3 failed;failed stages: browser"
  "a stage passes on its runner's count|fuzz|FIRST_FUZZ_TEXT=Done 10 runs\n|0|-- fuzz: 2 passed, 0 failed;tests: 2 passed, 0 failed"
  "a runner that exits with a failure fails its stage whatever it counted|fuzz|FIRST_FUZZ_TEXT=Done 10 runs\n FIRST_FUZZ_EXIT=77|1|-- fuzz: 1 passed, 1 failed;tests: 1 passed, 1 failed;failed stages: fuzz"
  "a stage passes on its runner's count|package|PACKAGE_TEXT=package: ok\n|0|-- package: 3 passed, 0 failed;tests: 3 passed, 0 failed"
  "a runner that exits with a failure fails its stage whatever it counted|package|PACKAGE_TEXT=package: ok\n PACKAGE_EXIT=1|1|-- package: 2 passed, 1 failed;tests: 2 passed, 1 failed;failed stages: package"
  "a stage counts the failures its runner counted|package|README_TEXT=readme: ok\n README_EXIT=1 INSTALL_EXIT=1|1|-- package: 1 passed, 2 failed;tests: 1 passed, 2 failed"
  "the closing line sums every stage, and names the failed ones|release browser package|CTEST_TEXT=$ctest_all CTEST_EXIT=8 MODULES_TEXT=$modules_all NODE_TEXT=$node_all|1|tests: 74 passed, 1 failed;failed stages: release"
)
for entry in "${stubbed_cases[@]}"; do
  IFS='|' read -r rule stages runners wanted_exit wanted_lines <<<"$entry"
  # The assignments are split at the blanks that begin a NAME=.
  mapfile -t assignments < <(sed 's/ \([A-Z_]*=\)/\n\1/g' <<<"$runners")
  # shellcheck disable=SC2086
  output=$(env PATH="$stubbed/bin:$PATH" "${assignments[@]}" bash "$stubbed/scripts/test.sh" $stages 2>&1)
  code=$?
  [[ $code == "$wanted_exit" ]] || fail "$rule" "$stages with $runners: exit $code, wanted $wanted_exit: $output"
  IFS=';' read -ra lines <<<"$wanted_lines"
  for line in "${lines[@]}"; do
    grep -qxF -- "$line" <<<"$output" || fail "$rule" "$stages with $runners: no line \"$line\" in: $output"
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
rule="an include that runs the wrong way fails the include stage"
[[ $code -eq 1 ]] || fail "$rule" "exit $code"
[[ $output == *"-- includes: 0 passed, 1 failed"* ]] || fail "$rule" "its count: $output"
[[ $output == *"tests: 0 passed, 1 failed"* ]] || fail "$rule" "the closing line: $output"

# The same stage on the tree as it is passes, and says so.
output=$(bash "$source_dir/scripts/test.sh" includes)
code=$?
[[ $code -eq 0 && $output == *"tests: 1 passed, 0 failed"* ]] ||
  fail "the include stage passes on the tree as it is" "exit $code: $output"

bash "$source_dir/scripts/test.sh" no-such-stage 2>/dev/null
code=$?
[[ $code -eq 2 ]] || fail "an unknown stage is refused" "exit $code"

if ((failures)); then
  echo "$failures checks failed"
  exit 1
fi
echo "the pipeline's counts follow its runners' output"
