# Shared by the window tests: a private X display (Xvfb), the editor started
# in it, and xdotool to drive it. Sourced, never run by itself.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../../support/pictures.bash"

: "${TARVIK_BUILD_DIR:?the build directory}"
: "${TARVIK_SOURCE_DIR:?the source directory}"
TARVIK=$TARVIK_BUILD_DIR/tarvik
CLOSE_WINDOW=$TARVIK_BUILD_DIR/tests/close-window
REPLAY=$TARVIK_BUILD_DIR/tarvik-replay
TITLE="Tarvik"
# The tests read the picture back from the window, each picture pixel at the
# middle of the window pixels that show it, which the nearest mode keeps
# exact; how the other modes look is window_scale.sh's.
READABLE=(--scale-mode nearest)

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

for tool in Xvfb xdotool xdpyinfo import convert compare; do
  command -v "$tool" >/dev/null ||
    fail "$tool is missing: the set-up (scripts/setup.sh) installs xvfb, xdotool, imagemagick and x11-utils"
done
[[ -x $TARVIK ]] || fail "$TARVIK is not built"

WORK=$(mktemp -d)
# Icons kept by a run that ends on an error stay with the test.
export XDG_STATE_HOME=$WORK/state
XVFB_PID=
TARVIK_PID=
cleanup() {
  if [[ -n $TARVIK_PID ]] && kill "$TARVIK_PID" 2>/dev/null; then
    # An editor that ends keeps its unsaved work first: its folders go only
    # once it has (or, after 5 s, once it is made to).
    for _ in $(seq 100); do kill -0 "$TARVIK_PID" 2>/dev/null || break; sleep 0.05; done
    kill -KILL "$TARVIK_PID" 2>/dev/null || true
  fi
  [[ -n $XVFB_PID ]] && kill "$XVFB_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# Every xdotool call has a time limit: some wait for a state that may never come.
xd() { timeout 10 xdotool "$@"; }

# Starts Xvfb on a display number nobody uses, its screen $1 (1024x768 by
# default); exports DISPLAY.
start_display() {
  local n screen=${1:-1024x768}
  for n in $(seq $((100 + $$ % 400)) 600); do
    [[ -e /tmp/.X$n-lock || -e /tmp/.X11-unix/X$n ]] && continue
    Xvfb ":$n" -screen 0 "${screen}x24" -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    export DISPLAY=":$n"
    local i
    for i in $(seq 100); do
      xdpyinfo >/dev/null 2>&1 && return 0
      kill -0 "$XVFB_PID" 2>/dev/null || break
      sleep 0.05
    done
    kill "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
  done
  fail "no X display server could be started: $(cat "$WORK/xvfb.log" 2>/dev/null)"
}

# Starts the editor in $WORK with its standard output going to $1: a file
# name, /dev/null, or pipe:FILE (through a pipe into FILE), and the
# assignments of START_ENV added to its environment; sets TARVIK_PID and WID
# (the window). The sound goes nowhere unless TARVIK_AUDIO_DRIVER names an
# SDL audio driver.
START_ENV=()
start_tarvik() {
  local out=$1
  if [[ $out == pipe:* ]]; then
    (cd "$WORK" && env SDL_AUDIODRIVER="${TARVIK_AUDIO_DRIVER:-dummy}" "${START_ENV[@]}" "$TARVIK" "${READABLE[@]}" 2>"$WORK/stderr.txt" | cat >"${out#pipe:}") &
  else
    (cd "$WORK" && exec env SDL_AUDIODRIVER="${TARVIK_AUDIO_DRIVER:-dummy}" "${START_ENV[@]}" "$TARVIK" "${READABLE[@]}" >"$out" 2>"$WORK/stderr.txt") &
  fi
  TARVIK_PID=$!
  find_window
}

start_in() {  # FOLDER OUTPUT ARGUMENTS...: the editor started there; sets TARVIK_PID and WID
  local folder=$1 out=$2
  shift 2
  (cd "$folder" && exec env SDL_AUDIODRIVER=dummy "$TARVIK" "${READABLE[@]}" "$@" >"$out" 2>"$WORK/stderr.txt") &
  TARVIK_PID=$!
  find_window
}

# Waits up to 5 s for the window's title to be the one given.
expect_title() {
  local i title
  for i in $(seq 50); do
    title=$(xd getwindowname "$WID")
    [[ $title == "$1" ]] && return 0
    sleep 0.1
  done
  fail "the title is '$title', not '$1'"
}

# Sets WID once the window shows the layout.
find_window() {
  WID=$(xd search --sync --onlyvisible --name "$TITLE" | head -n 1) || fail "the window did not appear"
  wait_for_colour 10 15 AAAAAA  # the grid's top left outline: the layout is shown
}

# Waits until the window shows the same picture as the PNG $1 of the
# scripted host (the window's rows sampled at the middle of each picture row).
wait_for_picture() {
  local i differing
  for i in $(seq 50); do
    shoot
    sample_picture "$WORK/shot.png" 640x350 "$WORK/sampled.png"
    differing=$(pixels_differing "$1" "$WORK/sampled.png")
    [[ $differing == 0 ]] && return 0
    sleep 0.1
  done
  fail "the window differs from $(basename "$1") in $differing pixels"
}

# Waits for the editor to end; sets EXIT_CODE.
wait_tarvik() {
  local i
  for i in $(seq 100); do
    kill -0 "$TARVIK_PID" 2>/dev/null || break
    sleep 0.05
  done
  kill -0 "$TARVIK_PID" 2>/dev/null && fail "the editor did not end"
  EXIT_CODE=0
  wait "$TARVIK_PID" || EXIT_CODE=$?
  TARVIK_PID=
}

running() { kill -0 "$TARVIK_PID" 2>/dev/null; }

# The window's size: W and H.
window_size() {
  eval "$(xd getwindowgeometry --shell "$WID" | grep -E '^(WIDTH|HEIGHT)=')"
  W=$WIDTH
  H=$HEIGHT
}

# The window pixel in the middle of picture point ($1, $2): the picture is a
# 4:3 area, as large as fits, centred in the window; its 350 rows are
# stretched over the area's height. Sets WX and WY.
window_point() {
  window_size
  local aw ah ax ay
  if ((W * 480 <= H * 640)); then aw=$W ah=$((W * 480 / 640)); else ah=$H aw=$((H * 640 / 480)); fi
  ax=$(((W - aw) / 2)) ay=$(((H - ah) / 2))
  WX=$((ax + (2 * $1 + 1) * aw / 1280))
  WY=$((ay + (2 * $2 + 1) * ah / 700))
}

move_to() { window_point "$1" "$2" && xd mousemove --window "$WID" "$WX" "$WY"; }
click_at() { move_to "$1" "$2" && xd click 1; }

focus() { xd windowfocus --sync "$WID"; }

shoot() { import -window "$WID" "$WORK/${1:-shot}.png"; }

# The colour RRGGBB of the last screenshot at window point ($1, $2).
window_colour() { convert "$WORK/shot.png" -format "%[hex:u.p{$1,$2}]" info:; }

# The colour at picture point ($1, $2) in the last screenshot.
colour_at() {
  window_point "$1" "$2"
  window_colour "$WX" "$WY"
}

expect_colour() {  # x y RRGGBB what
  local got
  got=$(colour_at "$1" "$2")
  [[ $got == "$3" ]] || fail "${4:-picture point} ($1, $2): colour $got, expected $3"
}

# Waits until picture point ($1, $2) shows colour $3.
wait_for_colour() {
  local i
  for i in $(seq 100); do
    shoot
    [[ $(colour_at "$1" "$2") == "$3" ]] && return 0
    sleep 0.05
  done
  fail "picture point ($1, $2) never showed $3"
}

# The colour values of the default palette, attribute by attribute.
DEFAULT_PALETTE=(0 1 2 3 4 5 20 7 56 57 58 59 60 61 62 63)

# A colour value as RRGGBB: bits 0..2 blue, green, red at two thirds, bits
# 3..5 the same at one third.
rgb_of_value() {
  local v=$1
  gun() { echo $(((($v >> $1) & 1) * 170 + (($v >> $2) & 1) * 85)); }
  printf '%02X%02X%02X' "$(gun 2 5)" "$(gun 1 4)" "$(gun 0 3)"
}
rgb_of_attribute() { rgb_of_value "${DEFAULT_PALETTE[$1]}"; }

# The middle of grid cell (i, j), of strip box k.
cell_x() { echo $((15 + 10 * $1)); }
cell_y() { echo $((20 + 10 * $1)); }
box_x() { echo $((48 + 36 * $1)); }
BOX_Y=318

# Waits up to 5 seconds for the editor to save a file in the working directory.
wait_for_file() {
  local i
  for i in $(seq 100); do
    [[ -f $WORK/$1 ]] && return 0
    sleep 0.05
  done
  fail "$1 was not saved"
}

# Waits until picture rows $1 to $2 of the window show the same as those rows
# of the PNG $3 of the scripted host.
wait_for_rows() {
  local i differing height=$(($2 - $1 + 1))
  convert "$3" -crop "640x$height+0+$1" +repage "$WORK/rows-expected.png"
  for i in $(seq 50); do
    shoot
    sample_picture "$WORK/shot.png" 640x350 "$WORK/rows.png" -crop "640x$height+0+$1" +repage
    differing=$(pixels_differing "$WORK/rows-expected.png" "$WORK/rows.png")
    [[ $differing == 0 ]] && return 0
    sleep 0.1
  done
  fail "rows $1 to $2 of the window differ from $(basename "$3") in $differing pixels"
}

# The prompt row (text row 19) and the row its long lines run on to.
PROMPT_ROWS=(252 279)

# Makes sure that the window in its main loop has handled every event sent
# before: a click on strip box $2 (0 when not given) and one on box $1, each
# waited for in the swatch, which then shows box $1's colour. The window
# handles events in the order they were sent.
picked_in_main_loop() {  # BOX [DETOUR_BOX]
  local box=$1 detour=${2:-0} detour_colour box_colour
  shoot
  detour_colour=$(colour_at "$(box_x "$detour")" "$BOX_Y")
  box_colour=$(colour_at "$(box_x "$box")" "$BOX_Y")
  [[ $detour_colour != "$box_colour" ]] || fail "boxes $detour and $box show one colour: no round trip"
  click_at "$(box_x "$detour")" "$BOX_Y"
  wait_for_colour 445 65 "$detour_colour"
  click_at "$(box_x "$box")" "$BOX_Y"
  wait_for_colour 445 65 "$box_colour"
}

# The same, where box $1 is the current colour already: the swatch then shows
# what it showed before.
handled_in_main_loop() {  # BOX_SHOWN_NOW [DETOUR_BOX]
  local shown box_colour
  shoot
  shown=$(colour_at 445 65)
  box_colour=$(colour_at "$(box_x "$1")" "$BOX_Y")
  [[ $shown == "$box_colour" ]] || fail "the swatch shows $shown, not the colour $box_colour of box $1"
  picked_in_main_loop "$@"
}
