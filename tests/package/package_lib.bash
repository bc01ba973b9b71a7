# Shared by the package stage's tests: a scratch clone of the sources, the
# files an install puts down and what they must say, and a run of the set-up
# where no display is open. Sourced first: the test then runs in the
# repository's root, with the builds and the packages' steps
# (scripts/build.bash, scripts/package.bash) at hand.
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
cd "$here" || exit 2
source scripts/build.bash
source scripts/package.bash

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
ok() { echo "ok: $*"; }

# A clone of this repository in DIR, as a user makes one, holding the
# checkout's files as they are now (changes not yet committed too).
scratch_clone() {  # DIR
  git clone --quiet "$PWD" "$1" || fail "the sources cannot be cloned into $1"
  copy_checkout "$1" || fail "the checkout's files cannot be copied into $1"
}

# The files and links under ROOT, one a line, as installed_files.txt names
# them.
tree_under() {  # ROOT
  (cd "$1" && find . \( -type f -printf '%P\n' \) -o \( -type l -printf '%P -> %l\n' \)) | LC_ALL=C sort
}

# The list of installed files; "package" gives it as the package holds it.
installed_files() {  # [package]
  local list
  list=$(grep -v '^#' tests/package/installed_files.txt | grep .)
  if [[ ${1:-} == package ]]; then
    list=$(sed 's|^\(share/man/man[0-9]/[^ ]*\)$|\1.gz|' <<<"$list")
    list+=$'\nshare/doc/tarvik/changelog.gz\nshare/doc/tarvik/copyright'
  fi
  LC_ALL=C sort <<<"$list"
}

# Fails unless the tree under ROOT is the list, naming what is missing and
# what is there besides; further arguments are patterns of files the tree
# may hold beyond it (the caches an install refreshes).
expect_installed_files() {  # ROOT package|install [PATTERN...]
  local root=$1 kind=$2 pattern got
  shift 2
  got=$(tree_under "$root")
  for pattern in "$@"; do got=$(grep -v -x -e "$pattern" <<<"$got"); done
  [[ $got == "$(installed_files "$kind")" ]] ||
    fail "the files under $root are not the installed files' list:"$'\n'"$(diff <(installed_files "$kind") <(echo "$got"))"
}

# What an install under PREFIX, found at ROOT (PREFIX itself, or under a
# DESTDIR), must hold: the list's files, the programs answering with the
# version, and the launcher entry and the thumbnailer naming the programs
# where PREFIX puts them.
expect_install() {  # ROOT PREFIX
  local root=$1 prefix=$2 program version
  version=$(project_version)
  # The caches an install for use in place refreshes: the file type
  # database (its files, and the type's own in image/), the launchers'.
  expect_installed_files "$root" install 'share/mime/[^/]*' 'share/mime/image/.*' \
    'share/applications/mimeinfo.cache' 'share/icons/hicolor/icon-theme.cache'
  for program in tarvik tarvik-replay tarvik-convert; do
    [[ $("$root/bin/$program" --version) == "$program $version" ]] || fail "$root/bin/$program --version is not '$program $version'"
  done
  grep -qxF "Exec=\"$prefix/bin/tarvik\" %f" "$root/share/applications/tarvik.desktop" ||
    fail "the launcher entry does not start $prefix/bin/tarvik: $(grep ^Exec "$root/share/applications/tarvik.desktop")"
  grep -qxF "TryExec=$prefix/bin/tarvik-convert" "$root/share/thumbnailers/tarvik.thumbnailer" ||
    fail "the thumbnailer does not name $prefix/bin/tarvik-convert"
  [[ $(man --manpath="$root/share/man" -w tarvik-convert) == "$root/share/man/man1/tarvik-convert.1" ]] ||
    fail "man does not find tarvik-convert(1) under $root/share/man"
  # In place (not under a DESTDIR), the file type database knows the type.
  if [[ $root == "$prefix" ]] && command -v update-mime-database >/dev/null; then
    [[ -f $root/share/mime/image/x-tarvik.xml ]] || fail "the install did not refresh the file type database under $root"
  fi
}

# `setup.sh run` in the clone CLONE where no display is open: it builds the
# editor and ends with a failure, saying why, without starting it. An editor
# started with SDL's offscreen video driver asked for would run on unseen, so
# one started by mistake is seen running in the set-up's place (run ends
# with exec).
expect_run_without_display() {  # CLONE LOG
  local clone=$1 log=$2 pid code state
  (cd "$clone" && exec env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
    bash scripts/setup.sh run) >"$log" 2>&1 </dev/null &
  pid=$!
  while :; do
    state=$(sed 's/.*) //' "/proc/$pid/stat" 2>/dev/null | cut -d' ' -f1)
    [[ -z $state || $state == Z || $state == X ]] && break
    if [[ $(readlink "/proc/$pid/exe") == "$clone/build/release/tarvik" ]]; then
      kill "$pid"
      wait "$pid"
      fail "setup.sh run started the editor where no display is open"
    fi
    sleep 0.2
  done
  code=0
  wait "$pid" || code=$?
  [[ $code == 1 ]] || fail "setup.sh run with no display ended with $code, not 1: $(tail -n 20 "$log")"
  grep -q "No desktop display is open here" "$log" || fail "setup.sh run with no display does not say so: $(tail -n 5 "$log")"
  [[ -x $clone/build/release/tarvik ]] || fail "setup.sh run with no display did not build the editor"
}
