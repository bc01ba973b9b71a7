#!/usr/bin/env bash
# Screenshots of the window at each size, the editor just started in the
# scale mode given: OUTDIR/MODE-WxH.png. Used by window_scale.sh and by the
# page's scale test, which compares the page with them.
#   window_shots.sh MODE OUTDIR WxH...   (MODE "default" passes no --scale-mode)
source "$(dirname "${BASH_SOURCE[0]}")/window_lib.bash"

mode=$1 out=$2
shift 2
mkdir -p "$out"
start_display 3840x2160
arguments=()
[[ $mode == default ]] || arguments=(--scale-mode "$mode")
GRID_LINES=$(dirname "${BASH_SOURCE[0]}")/../../screenshots/grid_lines.py
placement=$mode
[[ $mode == default ]] && placement=sharp
(cd "$WORK" && exec env SDL_AUDIODRIVER=dummy "$TARVIK" "${arguments[@]}" >/dev/null 2>"$WORK/stderr.txt") &
TARVIK_PID=$!
WID=$(xd search --sync --onlyvisible --name "$TITLE" | head -n 1) || fail "the window did not appear"

for size in "$@"; do
  xd windowmove "$WID" 0 0
  xd windowsize "$WID" "${size%x*}" "${size#*x}"
  for i in $(seq 100); do
    window_size
    [[ ${W}x$H == "$size" ]] && break
    sleep 0.05
  done
  [[ ${W}x$H == "$size" ]] || fail "the window did not take the size $size (it is ${W}x$H)"
  # Shown at this size once every line of the grid is where the mode puts
  # it at this size: a frame of the size before has them elsewhere, and a
  # window not yet drawn has none.
  for i in $(seq 50); do
    shoot
    python3 "$GRID_LINES" "$WORK/shot.png" "$placement" >/dev/null && break
    sleep 0.1
  done
  python3 "$GRID_LINES" "$WORK/shot.png" "$placement" >/dev/null ||
    fail "at $size the window never showed the grid where $mode puts it: $(python3 "$GRID_LINES" "$WORK/shot.png" "$placement")"
  cp "$WORK/shot.png" "$out/$mode-$size.png"
done
