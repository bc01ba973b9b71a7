#!/usr/bin/env bash
# Before and after: the test inputs of the picture mapping, made as the tests
# make them (ImageMagick and PIL), each beside what from-png made of it
# (shown through to-png at scale 6), one row a way of bringing it in.
# Usage: tools/mapping_gallery.sh OUT.png [BUILD_DIR]   (default build/release)
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=$(realpath -m "$1")
convert_program="$(cd "${2:-$here/build/release}" && pwd)/tarvik-convert"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"

convert -size 40x40 xc:'#FFFFFF' -fill '#C03030' -stroke '#2040A0' -strokewidth 3 -draw 'circle 20,20 20,6' -depth 8 circle.png
convert -size 97x61 gradient:'#203060-#F0C070' -depth 8 gradient.png
convert -seed 5 -size 60x60 plasma:fractal -depth 8 -colors 16 plasma.png
/usr/bin/python3 -c "
from PIL import Image, ImageDraw
im = Image.new('RGBA', (33 * 8, 27 * 8), (0, 0, 0, 0))
d = ImageDraw.Draw(im)
d.ellipse((20, 16, 200, 190), fill=(230, 120, 40, 255))
d.line((0, 210, 260, 10), fill=(40, 90, 200, 255), width=22)
im.resize((33, 27), Image.LANCZOS).save('shapes.png')"

tiles=()
row() {  # picture, label, options...
  local picture=$1 label=$2 name
  shift 2
  name="${picture%.png}-${label// /-}"
  "$convert_program" from-png --quiet "$@" "$picture" "$name.TVK"
  local palette=()
  [[ -f "$name.PAL" ]] && palette=(--palette "$name.PAL")
  "$convert_program" to-png --quiet "${palette[@]}" --scale 6 "$name.TVK" "$name.png"
  convert "$picture" -background '#808080' -flatten -filter point -resize 120x120 "$name-in.png"
  tiles+=(-label "$picture" "$name-in.png" -label "$label" "$name.png")
}
row circle.png "none"
row circle.png "diffusion" --dither diffusion
row gradient.png "fit" --fit
row gradient.png "fit, ordered" --fit --dither ordered
row gradient.png "fit, diffusion" --fit --dither diffusion
row plasma.png "none"
row plasma.png "own palette" --palette-from-picture --dither diffusion
row shapes.png "fit" --fit --transparent 8
montage "${tiles[@]}" -tile 2x -geometry +6+6 -background '#FFFFFF' "$out"
echo "$out"
