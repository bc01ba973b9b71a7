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
