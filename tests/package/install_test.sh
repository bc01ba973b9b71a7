#!/usr/bin/env bash
# `setup.sh install` as a user runs it, with PREFIX a scratch folder, in a
# fresh clone of the sources: first from a clean clone, then again once
# `setup.sh run` has made its own build there, where no display is open (run
# then builds, says why it cannot start the editor, and starts none). Each
# time the installed tree is exactly the installed files' list, the one the
# package test holds the package against, and the programs run from it.
# Run from the repository's root, after scripts/setup.sh installed the tools.
source "$(dirname "${BASH_SOURCE[0]}")/package_lib.bash"

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export HOME=$WORK/home
mkdir "$HOME"
clone=$WORK/clone
scratch_clone "$clone"

install_in() {  # PREFIX LOG
  (cd "$clone" && PREFIX=$1 bash scripts/setup.sh install) >"$2" 2>&1 </dev/null ||
    fail "setup.sh install with PREFIX=$1 failed: $(tail -n 20 "$2")"
  expect_install "$1" "$1"
}

install_in "$WORK/first" "$WORK/first.log"
ok "setup.sh install from a clean clone puts down the installed files"
expect_run_without_display "$clone" "$WORK/run.log"
ok "setup.sh run with no display builds and starts no editor"
install_in "$WORK/second" "$WORK/second.log"
ok "setup.sh install after setup.sh run puts down the installed files"
echo "install: ok"
