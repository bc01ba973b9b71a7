#!/usr/bin/env bash
# Undo and redo in the real window: Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z typed
# through xdotool in the main loop give, press by press, the screens the
# scripted host gives for the same presses with `undo` and `redo` lines. The
# run, recorded, replays under --check to the same screen. With --no-undo,
# Ctrl+Z is typed ahead as before and reaches the next prompt.
source "$(dirname "${BASH_SOURCE[0]}")/window_lib.bash"

c() { echo "click $1 $2"; }
cell() { c "$(cell_x "$1")" "$(cell_y "$2")"; }

# The scripted host's screens along the same presses.
{
  c "$(box_x 4)" "$BOX_Y"
  cell 2 3
  cell 5 5
  echo "screenshot two.png"
  echo undo
  echo "screenshot one.png"
  echo undo
  echo "screenshot none.png"
  echo redo
  echo redo
  echo undo
  cell 7 7
  echo redo
  echo "screenshot other.png"
} >"$WORK/undo.script"
(cd "$WORK" && "$REPLAY" undo.script >/dev/null) || fail "the reference script failed"
# The same, but the undo and redo of the second paint never made.
{ c "$(box_x 4)" "$BOX_Y"; cell 2 3; cell 7 7; echo "screenshot other-never.png"; } >"$WORK/never.script"
(cd "$WORK" && "$REPLAY" never.script >/dev/null) || fail "the second reference script failed"
cmp -s "$WORK/other.png" "$WORK/other-never.png" || fail "the replay's undo left another screen than never painting"

start_display

RUN=$WORK/run
mkdir "$RUN"
(cd "$RUN" && exec env SDL_AUDIODRIVER=dummy "$TARVIK" "${READABLE[@]}" --record run.replay >/dev/null 2>"$WORK/stderr.txt") &
TARVIK_PID=$!
find_window
click_at "$(box_x 4)" "$BOX_Y"
click_at "$(cell_x 2)" "$(cell_y 3)"
click_at "$(cell_x 5)" "$(cell_y 5)"
wait_for_picture "$WORK/two.png"
focus
xd key ctrl+z
wait_for_picture "$WORK/one.png"
xd key ctrl+z
wait_for_picture "$WORK/none.png"
xd key ctrl+y
wait_for_picture "$WORK/one.png"
xd key ctrl+shift+z
wait_for_picture "$WORK/two.png"
xd key ctrl+z
wait_for_picture "$WORK/one.png"
click_at "$(cell_x 7)" "$(cell_y 7)"
focus
xd key ctrl+y  # nothing to redo after a new step
# The screen staying as it was says something only once the key is taken: the
# window handles its events in order, so once presses sent after it are.
handled_in_main_loop 4
wait_for_picture "$WORK/other.png"
click_at 300 160  # EXIT
wait_tarvik
grep -qx undo "$RUN/run.replay" || fail "the recording has no undo line"
grep -qx redo "$RUN/run.replay" || fail "the recording has no redo line"
CHECK=$WORK/check
mkdir "$CHECK"
cp "$RUN/run.replay" "$CHECK/"
(cd "$CHECK" && "$REPLAY" --check run.replay >/dev/null 2>check.txt) || fail "--check failed: $(cat "$CHECK/check.txt")"
grep -q '^same: the screen at the end' "$CHECK/check.txt" || fail "--check did not find the end screen the same: $(cat "$CHECK/check.txt")"

# --no-undo: Ctrl+Z waits in the type-ahead and the prompt takes it.
{ c "$(box_x 4)" "$BOX_Y"; cell 2 3; echo "key Ctrl-Z"; echo "move 420 244"; echo down; echo pass
  echo "screenshot prompt.png"; } >"$WORK/prompt.script"
(cd "$WORK" && "$REPLAY" --console prompt.script >/dev/null) || fail "the prompt script failed"
(cd "$WORK" && exec env SDL_AUDIODRIVER=dummy "$TARVIK" "${READABLE[@]}" --no-undo >/dev/null 2>"$WORK/stderr.txt") &
TARVIK_PID=$!
find_window
click_at "$(box_x 4)" "$BOX_Y"
click_at "$(cell_x 2)" "$(cell_y 3)"
focus
xd key ctrl+z
move_to 420 244
xd click 1  # SAVE IMAGE
wait_for_picture "$WORK/prompt.png"
echo "window undo: ok"
