#!/usr/bin/env bash
# A static check's key (scripts/tidy_key.py) stands for everything the check
# reads: it stays while nothing changes, and changes with any file the source
# includes, a header that an include would now find first, the compile
# command and the caller's salt; a file it cannot vouch for has no key, and
# is checked. A key that stayed through a change would let a finding pass.
set -uo pipefail
source_dir=${TARVIK_SOURCE_DIR:?}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

fail() {  # RULE
  echo "FAIL: $1"
  failures=$((failures + 1))
}

# A source including a header of inc/, compiled from the scratch folder;
# first/ comes before inc/ on the include path.
mkdir -p "$scratch/inc" "$scratch/first" "$scratch/build"
printf '#include "b.h"\nint main() { return B; }\n' >"$scratch/a.cpp"
printf '#define B 0\n' >"$scratch/inc/b.h"
commands() {  # EXTRA_FLAG
  printf '[{"directory": "%s", "command": "/usr/bin/c++ %s -Ifirst -Iinc -o build/a.o -c %s/a.cpp", "file": "%s/a.cpp"}]\n' \
    "$scratch" "$1" "$scratch" "$scratch" >"$scratch/build/compile_commands.json"
}
key() {
  (cd "$scratch" && TARVIK_TIDY_SALT=${salt:-one} python3 "$source_dir/scripts/tidy_key.py" build a.cpp)
}

commands ""
first=$(key) || fail "a compiled source has a key"
[[ $first =~ ^[0-9a-f]{64}$ ]] || fail "a key is a digest: \"$first\""
[[ $(key) == "$first" ]] || fail "the key stays while nothing changes"
[[ ! -e $scratch/build/a.o ]] || fail "a key is made without writing the command's output"

printf '#define B 1\n' >"$scratch/inc/b.h"
changed=$(key)
[[ -n $changed && $changed != "$first" ]] || fail "the key changes with an included header"
printf '#define B 0\n' >"$scratch/inc/b.h"
[[ $(key) == "$first" ]] || fail "the key comes back with the header's contents"

printf '#define B 0\n' >"$scratch/first/b.h"
[[ $(key) != "$first" ]] || fail "the key changes with a header an include now finds first, of the same contents"
rm "$scratch/first/b.h"

commands "-DOTHER"
[[ $(key) != "$first" ]] || fail "the key changes with the compile command"
commands ""

[[ $(salt=two key) != "$first" ]] || fail "the key changes with the caller's salt"

printf '#include "missing.h"\n' >>"$scratch/a.cpp"
if out=$(key); then fail "a source the preprocessor cannot read has no key: \"$out\""; fi
[[ -z ${out:-} ]] || fail "a source without a key prints nothing"

if out=$(cd "$scratch" && python3 "$source_dir/scripts/tidy_key.py" build other.cpp); then
  fail "a file without a compile command has no key: \"$out\""
fi

((failures == 0)) && echo "tidy key: every rule holds"
exit $((failures ? 1 : 0))
