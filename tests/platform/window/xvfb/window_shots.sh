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
  # Shown once two shots in a row are the same, and not all black.
  previous=
  for i in $(seq 50); do
    sleep 0.1
    shoot
    sum=$(md5sum <"$WORK/shot.png")
    if [[ $sum == "$previous" && $(convert "$WORK/shot.png" -format '%[fx:maxima.g]' info:) != 0 ]]; then break; fi
    previous=$sum
  done
  cp "$WORK/shot.png" "$out/$mode-$size.png"
done
