#!/usr/bin/env bash
# The Debian package, as a user and a packager meet it: built twice from the
# same commit, in two folders, with the same bytes; lintian-clean; its manual
# pages, metainfo and desktop entry read by their own tools; then installed on
# this machine with apt-get, each installed program run, and purged, leaving
# no file of it and no package the install brought in.
# Run as root from the repository's root, after scripts/setup.sh installed
# the Debian tools; builds dist/ (scripts/package.bash).
source "$(dirname "${BASH_SOURCE[0]}")/package_lib.bash"

[[ $(id -u) == 0 ]] || fail "the package test installs a package: run it as root"
dpkg-query -W -f='${Status}' tarvik 2>/dev/null | grep -q "install ok installed" &&
  fail "a package tarvik is installed already; the test would replace it"
for tool in dpkg-buildpackage lintian appstreamcli desktop-file-validate man xdg-mime identify; do
  command -v "$tool" >/dev/null || fail "$tool is missing: scripts/setup.sh test installs it"
done
WORK=$(mktemp -d)
installed=""
cleanup() {
  [[ -n $installed ]] && apt-get purge -y -qq tarvik >/dev/null 2>&1
  rm -rf "$WORK"
}
trap cleanup EXIT
version=$(project_version)
[[ -n $version ]] || fail "no version in CMakeLists.txt"

# Two builds of the commit, the second in another folder and without the
# build-time checks: the same bytes.
build_packages || fail "the packages were not built"
deb=$(echo dist/tarvik_"$version"_*.deb)
[[ -f $deb && -f dist/tarvik-web-$version.zip ]] || fail "dist/ lacks a package: $(ls dist)"
(cd dist && sha256sum -c --quiet SHA256SUMS) || fail "dist/SHA256SUMS does not match the packages"
DEB_BUILD_OPTIONS=nocheck build_deb build/package/second "$WORK/second" || fail "the second build failed"
if ! cmp -s "$deb" "$WORK/second/$(basename "$deb")"; then
  diff <(dpkg-deb -c "$deb") <(dpkg-deb -c "$WORK/second/$(basename "$deb")") >&2
  fail "two builds of one commit differ: $(sha256sum "$deb" "$WORK/second/$(basename "$deb")")"
fi
sha256sum "$deb" "$WORK/second/$(basename "$deb")"
ok "two builds are the same"

# lintian: not a hint, but the info level, shown.
lintian --info "$deb" >"$WORK/lintian" 2>&1
grep -v '^running with root privileges' "$WORK/lintian" >"$WORK/lintian.tags"
cat "$WORK/lintian.tags"
! grep -q '^[EW]: ' "$WORK/lintian.tags" || fail "lintian reports errors or warnings"
ok "lintian reports no error and no warning"

# The package's fields and files.
dpkg-deb -f "$deb" Depends | grep -q 'libsdl2-2.0-0' || fail "Depends does not name SDL's library: $(dpkg-deb -f "$deb" Depends)"
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "the package's version is $(dpkg-deb -f "$deb" Version)"
mkdir "$WORK/tree" && dpkg-deb -x "$deb" "$WORK/tree" || fail "the package cannot be unpacked"
[[ $(ls -A "$WORK/tree") == usr ]] || fail "the package holds files outside /usr: $(ls -A "$WORK/tree")"
tree=$WORK/tree/usr
expect_installed_files "$tree" package
for size in 16 22 24 32 48 64 128 256; do
  for icon in apps/tarvik mimetypes/image-x-tarvik; do
    png=$tree/share/icons/hicolor/${size}x$size/$icon.png
    [[ $(identify -format '%m %wx%h' "$png" 2>/dev/null) == "PNG ${size}x$size" ]] || fail "the package's $icon at $size is not a $size PNG"
  done
done
for page in "$tree"/share/man/man*/*.gz; do
  LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" >/dev/null 2>"$WORK/err" || fail "man cannot read $page"
  [[ ! -s $WORK/err ]] || fail "man warns about $page: $(cat "$WORK/err")"
done
report=$(appstreamcli validate --no-net "$tree/share/metainfo/io.github.tarvik.Tarvik.metainfo.xml" 2>&1) ||
  fail "appstreamcli: $report"
# Errors and warnings count, not hints.
report=$(desktop-file-validate "$tree/share/applications/tarvik.desktop" 2>&1) &&
  ! grep -qE '^[^ ]*: (error|warning): ' <<<"$report" || fail "desktop-file-validate: $report"
grep -qx 'Exec="/usr/bin/tarvik" %f' "$tree/share/applications/tarvik.desktop" || fail "the entry does not start /usr/bin/tarvik"
ok "the package's files are there and valid"

# The licence: MIT for Tarvik's own files, in the copyright file's machine-
# readable form (where it is called Expat) with the text of LICENSE, and in
# what software centres show.
copyright=$tree/share/doc/tarvik/copyright
head -n 1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "the copyright file is not in the machine-readable format"
[[ $(sed -n '/^Files: \*$/,/^$/s/^License: //p' "$copyright") == Expat ]] || fail "the copyright file does not give Tarvik's files the MIT licence"
awk -v RS= '/^License: Expat\n/' "$copyright" | sed '1d;s/^ //;s/^\.$//' >"$WORK/licence-text"
sed -n '/^Permission/,$p' LICENSE | diff - "$WORK/licence-text" >&2 || fail "the copyright file's MIT licence is not the text of LICENSE"
grep -qx '  <project_license>MIT</project_license>' "$tree/share/metainfo/io.github.tarvik.Tarvik.metainfo.xml" ||
  fail "the metainfo does not give the project's licence as MIT"
ok "the package says its licence"

# The site: one folder, the page naming the version as the programs do.
unzip -Z1 "dist/tarvik-web-$version.zip" >"$WORK/site" || fail "the site's zip cannot be read"
for file in index.html page.js style.css tarvik.wasm LICENSE; do
  grep -qx "tarvik-web-$version/$file" "$WORK/site" || fail "the site lacks $file"
done
unzip -p "dist/tarvik-web-$version.zip" "tarvik-web-$version/index.html" | grep -q ">tarvik-web $version<" ||
  fail "the page does not name its version"
ok "the site's zip holds the page"

# Installed, as a user installs it. What the machine had before is noted, so
# that the purge can be held against it.
dpkg-query -W -f='${Package}\n' | sort >"$WORK/packages-before"
installed=yes
DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$deb" >"$WORK/apt.log" 2>&1 || {
  cat "$WORK/apt.log" >&2
  fail "apt-get install failed"
}
dpkg-query -W -f='${Package}\n' | sort >"$WORK/packages-with"
dpkg -L tarvik | sort >"$WORK/files"
mkdir "$WORK/run"
cd "$WORK/run" || exit 1
for program in tarvik tarvik-replay tarvik-convert; do
  [[ $(command -v "$program") == /usr/bin/$program ]] || fail "$program is not /usr/bin/$program"
  [[ $("$program" --version) == "$program $version" ]] || fail "the installed $program --version says $("$program" --version)"
done
tarvik-replay "$here/data/tarvik-icon.replay" || fail "the installed tarvik-replay cannot replay the icon's script"
cmp TARVIK.TVK "$here/data/TARVIK.TVK" || fail "the installed tarvik-replay painted another icon"
tarvik-convert to-png --quiet TARVIK.TVK --scale 2 icon.png || fail "the installed converter failed"
[[ $(identify -format '%m %wx%h' icon.png) == "PNG 40x40" ]] || fail "the conversion is $(identify -format '%m %wx%h' icon.png)"
# The thumbnailer's Exec line, its fields replaced by quoted values and the
# line split into words, as a file manager does.
exec_line=$(sed -n 's/^Exec=//p' /usr/share/thumbnailers/tarvik.thumbnailer)
cp TARVIK.TVK "an icon's file.tvk"
line=${exec_line//%i/$(printf '%q' "$PWD/an icon's file.tvk")}
line=${line//%o/$(printf '%q' "$PWD/thumb nail.png")}
line=${line//%s/256}
eval "words=($line)"
(cd / && "${words[@]}") || fail "the thumbnailer's command failed: $line"
[[ $(identify -format '%m %wx%h' "thumb nail.png") == "PNG 240x240" ]] || fail "the thumbnail is $(identify -format '%m %wx%h' "thumb nail.png")"
# A file the editor saves, told by the machine's own file type database.
printf 'type FACE\nkey Enter\nclick save-image\n' | tarvik-replay - || fail "the installed tarvik-replay cannot save"
cp FACE.TVK face-without-extension
for file in FACE.TVK face-without-extension; do
  got=$(env -i PATH="$PATH" HOME="$WORK" xdg-mime query filetype "$file")
  [[ $got == image/x-tarvik ]] || fail "xdg-mime takes the installed $file for $got"
done
ok "the installed programs run"
cd "$here" || exit 1

# Purged: no file of the package is left, the file type is gone from the
# database, and the machine has the packages it had.
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq tarvik >"$WORK/apt.log" 2>&1 || {
  cat "$WORK/apt.log" >&2
  fail "apt-get purge failed"
}
installed=""
comm -13 "$WORK/packages-before" "$WORK/packages-with" >"$WORK/brought"
grep -vx tarvik "$WORK/brought" >"$WORK/dependencies"
if [[ -s $WORK/dependencies ]]; then
  # Packages only the install brought in go with it, by name, none other.
  DEBIAN_FRONTEND=noninteractive xargs apt-get purge -y -qq <"$WORK/dependencies" >/dev/null 2>&1
fi
dpkg-query -W -f='${Package}\n' | sort | cmp -s - "$WORK/packages-before" || fail "the machine's packages differ after the purge"
dpkg-query -W -f='${Status}' tarvik 2>/dev/null | grep -q "installed" && fail "tarvik is still known to dpkg"
while IFS= read -r path; do
  [[ -d $path && ! -L $path ]] && continue  # a folder the system shares
  [[ -e $path || -L $path ]] && fail "$path is left after the purge"
done <"$WORK/files"
[[ ! -e /usr/share/mime/image/x-tarvik.xml ]] || fail "the file type is left in the mime database"
got=$(env -i PATH="$PATH" HOME="$WORK" xdg-mime query filetype "$WORK/run/face-without-extension")
[[ $got != image/x-tarvik ]] || fail "the mime database still knows image/x-tarvik"
ok "the purge leaves nothing of the package"
echo "package: ok"
