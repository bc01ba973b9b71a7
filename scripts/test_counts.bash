# Reads how many tests passed and failed from what each runner printed;
# sourced by scripts/test.sh. Each prints "PASSED FAILED", or nothing when the
# output holds no count (the runner did not get as far).

# ctest's summary: "97% tests passed, 3 tests failed out of 120".
ctest_counts() {  # FILE
  sed -n 's/^[0-9]*% tests passed, \([0-9]*\) tests\{0,1\} failed out of \([0-9]*\)$/\2 \1/p' "$1" | tail -n 1 |
    while read -r total failed; do echo "$((total - failed)) $failed"; done
}

# node --test's closing lines: "# pass 12", "# fail 1", "# cancelled 0"; a
# cancelled test did not pass, so it counts as failed.
node_test_counts() {  # FILE
  local pass fail cancelled
  pass=$(sed -n 's/^# pass \([0-9]*\)$/\1/p' "$1" | tail -n 1)
  fail=$(sed -n 's/^# fail \([0-9]*\)$/\1/p' "$1" | tail -n 1)
  cancelled=$(sed -n 's/^# cancelled \([0-9]*\)$/\1/p' "$1" | tail -n 1)
  [[ -n $pass && -n $fail ]] && echo "$pass $((fail + ${cancelled:-0}))"
}
