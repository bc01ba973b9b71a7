#!/usr/bin/env bash
# The files installed for the desktop, each checked by the desktop's own
# tools for its format: the launcher entry by desktop-file-validate, the
# file type by the shared-mime-info DTD, update-mime-database and xdg-mime,
# the thumbnailer by running its Exec line as a file manager does.
set -euo pipefail
: "${TARVIK_BUILD_DIR:?the build directory}"
: "${TARVIK_SOURCE_DIR:?the source directory}"
source "$TARVIK_SOURCE_DIR/tests/support/pictures.bash"

fail() {
  echo "FAIL: $*" >&2
  exit 1
}
for tool in desktop-file-validate xmllint update-mime-database xdg-mime mimetype identify convert compare rsvg-convert appstreamcli; do
  command -v "$tool" >/dev/null || fail "$tool is missing: the set-up (scripts/setup.sh) installs it"
done

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
PREFIX=$WORK/prefix
SHARE=$PREFIX/share
cmake --install "$TARVIK_BUILD_DIR" --prefix "$PREFIX" >"$WORK/install.log" 2>&1 || fail "the install failed: $(cat "$WORK/install.log")"
for program in tarvik tarvik-replay tarvik-convert; do
  [[ -x $PREFIX/bin/$program ]] || fail "$program was not installed"
done

# The icon is the editor's own image, painted by its replay script.
(cd "$WORK" && "$PREFIX/bin/tarvik-replay" "$TARVIK_SOURCE_DIR/data/tarvik-icon.replay")
cmp "$WORK/TARVIK.TVK" "$TARVIK_SOURCE_DIR/data/TARVIK.TVK" || fail "the icon's replay script no longer paints data/TARVIK.TVK"

# The launcher entry: valid, starting the installed editor with the file
# opened, under an icon of the theme.
entry=$SHARE/applications/tarvik.desktop
# Errors and warnings count; hints, which versions add and word as they
# like, do not.
report=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $report"
! grep -qE '^[^ ]*: (error|warning): ' <<<"$report" || fail "desktop-file-validate warns: $report"
grep -qxF "Exec=\"$PREFIX/bin/tarvik\" %f" "$entry" || fail "the entry does not start the installed editor: $(grep ^Exec "$entry")"
grep -qx "MimeType=image/x-tarvik;" "$entry" || fail "the entry does not open image files"
# The launcher's action brings back the unsaved work a run kept.
grep -qx "Actions=recover;" "$entry" || fail "the entry offers no action: $(grep ^Actions "$entry")"
action=$(sed -n '/^\[Desktop Action recover\]$/,/^\[/p' "$entry")
grep -qx "Name=Recover unsaved work" <<<"$action" || fail "the action is named otherwise: $action"
grep -qxF "Exec=\"$PREFIX/bin/tarvik\" --recover" <<<"$action" || fail "the action does not recover: $action"
sed '/^\[Desktop Action recover\]$/,$d' "$entry" >"$WORK/no-action.desktop"
! desktop-file-validate "$WORK/no-action.desktop" >/dev/null 2>&1 ||
  fail "desktop-file-validate accepts an action named but not described: the check proves nothing"
# The icons: at each size of the hicolor theme, exactly the folder's size:
# the 20 by 20 picture enlarged by the largest whole factor that fits where
# that fills three quarters of the slot, without a blurred pixel, else (16
# and 32) at 15/16 of the slot, its pixels mixed by the share they cover, as
# ImageMagick's -scale mixes them (one step of rounding apart); centred on
# transparency. The model is the converter's 1:1 PNG brought to that size and
# padded by ImageMagick. The scalable one is the same picture as rsvg-convert
# draws it at 256.
"$PREFIX/bin/tarvik-convert" to-png --quiet "$TARVIK_SOURCE_DIR/data/TARVIK.TVK" "$WORK/icon-20.png"
for size in 16 22 24 32 48 64 128 256; do
  side=$((size / 20 * 20))
  if ((4 * side >= 3 * size)); then resize=(-sample "${side}x$side") fuzz=0; else side=$((size * 15 / 16)) resize=(-scale "${side}x$side") fuzz=0.5%; fi
  margin=$(((size - side) / 2))
  convert "$WORK/icon-20.png" "${resize[@]}" -background none -extent "${size}x$size-$margin-$margin" "$WORK/model-$size.png"
  for icon in apps/tarvik mimetypes/image-x-tarvik; do
    png=$SHARE/icons/hicolor/${size}x$size/$icon.png
    [[ -f $png ]] || fail "no icon $png"
    [[ $(identify -format '%m %wx%h' "$png") == "PNG ${size}x$size" ]] || fail "$png is $(identify -format '%m %wx%h' "$png")"
    differ=$(pixels_differing "$png" "$WORK/model-$size.png" "$fuzz")
    [[ $differ == 0 ]] || fail "$png differs from the picture at $side by $side, centred, in $differ pixels"
  done
done
# The corner of the padding is transparent, the picture's own corner black.
[[ $(convert "$SHARE/icons/hicolor/256x256/apps/tarvik.png" -format '%[fx:p{7,7}.a] %[fx:p{8,8}.a]' info:) == "0 1" ]] ||
  fail "the 256 icon is not padded with transparency"
for icon in apps/tarvik mimetypes/image-x-tarvik; do
  svg=$SHARE/icons/hicolor/scalable/$icon.svg
  [[ -f $svg ]] || fail "no icon $svg"
  rsvg-convert -w 256 -h 256 "$svg" -o "$WORK/svg-256.png" || fail "rsvg-convert cannot read $svg"
  differ=$(pixels_differing "$WORK/svg-256.png" "$WORK/model-256.png")
  [[ $differ == 0 ]] || fail "$svg at 256 differs from the 256 icon in $differ pixels"
done

# The metainfo of the software centres: valid, naming the launcher entry and
# the name it shows.
metainfo=$SHARE/metainfo/io.github.tarvik.Tarvik.metainfo.xml
report=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli: $report"
grep -qF '<launchable type="desktop-id">tarvik.desktop</launchable>' "$metainfo" || fail "the metainfo names another entry"
[[ $(sed -n 's|^ *<name>\(.*\)</name>$|\1|p' "$metainfo") == "$(sed -n '1,/^\[Desktop Action/s/^Name=//p' "$entry")" ]] ||
  fail "the metainfo's name is not the entry's"
grep -qF "<release version=\"$TARVIK_VERSION\"" "$metainfo" || fail "the metainfo's release is not $TARVIK_VERSION"

# The file type, against the document type shared-mime-info gives its own
# package files (the internal subset of freedesktop.org.xml).
mime_xml=$SHARE/mime/packages/tarvik.xml
system_types=/usr/share/mime/packages/freedesktop.org.xml
[[ -f $system_types ]] || fail "$system_types is missing (shared-mime-info)"
sed -n '/^<!DOCTYPE mime-info \[/,/^\]>/p' "$system_types" | sed '1d;$d' >"$WORK/shared-mime-info.dtd"
[[ -s $WORK/shared-mime-info.dtd ]] || fail "no document type found in $system_types"
xmllint --noout --dtdvalid "$WORK/shared-mime-info.dtd" "$mime_xml" 2>"$WORK/xmllint.txt" ||
  fail "xmllint: $(cat "$WORK/xmllint.txt")"
sed 's|<glob |<globe |' "$mime_xml" >"$WORK/broken.xml"
! xmllint --noout --dtdvalid "$WORK/shared-mime-info.dtd" "$WORK/broken.xml" 2>/dev/null ||
  fail "the document type accepts an unknown element: the check proves nothing"

# The database built into a scratch folder; xdg-mime asks it as a desktop
# without its own tools would.
mkdir -p "$WORK/data/mime/packages"
cp "$mime_xml" "$WORK/data/mime/packages/"
update-mime-database "$WORK/data/mime" 2>"$WORK/update.txt" || fail "update-mime-database: $(cat "$WORK/update.txt")"
filetype() {
  env -i PATH="$PATH" HOME="$WORK" XDG_DATA_HOME="$WORK/data" XDG_DATA_DIRS="$WORK/data:/usr/share" \
    xdg-mime query filetype "$1"
}
mkdir "$WORK/files"
printf 'type FACE\nkey Enter\nmove 420 244\ndown\npass\nup\npass\n' >"$WORK/files/save.script"
(cd "$WORK/files" && "$PREFIX/bin/tarvik-replay" save.script)
cp "$WORK/files/FACE.TVK" "$WORK/files/face-without-extension"
head -c 300 "$WORK/files/FACE.TVK" >"$WORK/files/short"
{ printf 'x'; tail -c 406 "$WORK/files/FACE.TVK"; } >"$WORK/files/no-marker"
for row in FACE.TVK:image/x-tarvik face-without-extension:image/x-tarvik \
           short:application/octet-stream no-marker:application/octet-stream; do
  got=$(filetype "$WORK/files/${row%%:*}")
  [[ $got == "${row#*:}" ]] || fail "xdg-mime takes ${row%%:*} for $got, not ${row#*:}"
done
# The launcher opens the type.
default=$(env -i PATH="$PATH" HOME="$WORK" XDG_DATA_HOME="$SHARE" XDG_DATA_DIRS="$SHARE" \
  xdg-mime query default image/x-tarvik)
[[ $default == tarvik.desktop ]] || fail "the default application for image/x-tarvik is '$default'"

# The thumbnailer's Exec line, its %i, %o and %s replaced by quoted values and
# the line then split into words, as a file manager does; a thumbnail is never
# larger than the size asked.
thumbnailer=$SHARE/thumbnailers/tarvik.thumbnailer
grep -qx "MimeType=image/x-tarvik;" "$thumbnailer" || fail "the thumbnailer is not for image/x-tarvik"
exec_line=$(sed -n 's/^Exec=//p' "$thumbnailer")
cp "$TARVIK_SOURCE_DIR/data/TARVIK.TVK" "$WORK/files/an icon's file.tvk"
for row in 128:120 256:240 1024:640 20:20 19:19 16:16 1:1; do
  asked=${row%:*} expected=${row#*:}
  out="$WORK/thumb $asked.png"
  line=${exec_line//%i/$(printf '%q' "$WORK/files/an icon's file.tvk")}
  line=${line//%o/$(printf '%q' "$out")}
  line=${line//%s/$asked}
  eval "words=($line)"
  (cd / && "${words[@]}") || fail "the thumbnailer failed for size $asked"
  [[ $(identify -format '%m %wx%h' "$out") == "PNG ${expected}x$expected" ]] ||
    fail "the thumbnail for size $asked is $(identify -format '%m %wx%h' "$out")"
done
# The picture in the default colours: the corner black, the tile blue, the
# face yellow (cells (0, 0), (1, 1), (7, 2) of the icon at scale 6).
out="$WORK/thumb 128.png"
for row in 3:3:000000 9:9:0000AA 45:15:FFFF55; do
  IFS=: read -r x y colour <<<"$row"
  got=$(convert "$out" -format "%[hex:u.p{$x,$y}]" info:)
  [[ $got == "$colour" ]] || fail "the thumbnail at ($x, $y) is $got, not $colour"
done
echo "desktop files: ok"
