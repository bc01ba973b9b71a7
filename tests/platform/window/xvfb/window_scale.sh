#!/usr/bin/env bash
# The window at many sizes in each scale mode: every line of the empty image
# grid has the same weight (its light summed across it) to within 2 per
# cent, in sharp and pixel-perfect, and no line is missing in any mode.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
source "$here/../../../support/pictures.bash"
: "${TARVIK_BUILD_DIR:?the build directory}"
shots=$(mktemp -d)
trap 'rm -rf "$shots"' EXIT
sizes=(640x480 800x600 1000x700 1280x960 1920x1440 3840x2160 600x450 1000x400)
status=0
for mode in sharp pixel-perfect nearest; do
  bash "$here/window_shots.sh" "$mode" "$shots" "${sizes[@]}"
  for size in "${sizes[@]}"; do
    even=--even
    [[ $mode == nearest ]] && even=
    python3 "$here/../../screenshots/grid_lines.py" "$shots/$mode-$size.png" "$mode" $even || status=1
  done
done
# The default is sharp.
bash "$here/window_shots.sh" default "$shots" 1280x960
[[ $(pixels_differing "$shots/default-1280x960.png" "$shots/sharp-1280x960.png") == 0 ]] ||
  { echo "FAIL: the default mode is not sharp" >&2; status=1; }
((status == 0)) && echo "window scale: ok"
exit $status
