#!/usr/bin/env bash
# Every command word in the real window: the arrows (one step per press,
# however long it is held), SAVE PALETTE, SAVE IMAGE, NEW, LOAD PALETTE,
# LOAD IMAGE and EXIT.
source "$(dirname "${BASH_SOURCE[0]}")/window_lib.bash"

start_display
start_tarvik "$WORK/stdout.txt"

BLUE=$(rgb_of_value 1) RED=$(rgb_of_value 4) CYAN=$(rgb_of_value 3)
BOX1_X=$(box_x 1)

answer_prompt() {  # the name, then Enter
  focus
  xd type --delay 20 "$1"
  xd key Return
}

# Attribute 1, its value stepped up three times: 1, 2, 3, 4 (red).
click_at "$BOX1_X" "$BOX_Y"
for _ in 1 2 3; do click_at 498 132; done
wait_for_colour "$BOX1_X" "$BOX_Y" "$RED"
# Held down on the decrease arrow and moved over it, so that the main loop
# runs pass after pass, the value steps once: 3 (cyan). The round trip
# through the strip shows that the window has handled the whole press.
move_to 402 132
xd mousedown 1
for point in "401 131" "403 133" "402 134" "402 132"; do move_to $point; done
xd mouseup 1
wait_for_colour "$BOX1_X" "$BOX_Y" "$CYAN"
handled_in_main_loop 1
shoot
expect_colour "$BOX1_X" "$BOX_Y" "$CYAN" "attribute 1 after one held press on the decrease arrow"

click_at "$(cell_x 0)" "$(cell_y 0)"
click_at "$(cell_x 19)" "$(cell_y 19)"
wait_for_colour "$(cell_x 19)" "$(cell_y 19)" "$CYAN"

click_at 430 187  # SAVE PALETTE
answer_prompt PAL
wait_for_file PAL
printf '0\r\n3\r\n' >"$WORK/expected-palette"
for value in $(seq 2 15); do printf '%d\r\n' "$value" >>"$WORK/expected-palette"; done
cmp "$WORK/PAL" "$WORK/expected-palette" || fail "the palette file holds: $(od -c "$WORK/PAL" | head)"

click_at 420 244  # SAVE IMAGE
answer_prompt IMG
wait_for_file IMG.TVK

click_at 400 160  # NEW: empty grid, default palette
wait_for_colour "$BOX1_X" "$BOX_Y" "$BLUE"
expect_colour "$(cell_x 0)" "$(cell_y 0)" 000000 "cell (0, 0) after NEW"

click_at 430 215  # LOAD PALETTE: attribute 1 is 3 again; 6 and 8..15 their own numbers
answer_prompt PAL
wait_for_colour "$BOX1_X" "$BOX_Y" "$CYAN"
expect_colour "$(box_x 6)" "$BOX_Y" "$(rgb_of_value 6)" "attribute 6 after the load"
expect_colour "$(box_x 7)" "$BOX_Y" "$(rgb_of_value 8)" "attribute 8 after the load"
expect_colour "$(box_x 14)" "$BOX_Y" "$(rgb_of_value 15)" "attribute 15 after the load"

click_at 420 271  # LOAD IMAGE
answer_prompt IMG
wait_for_colour "$(cell_x 0)" "$(cell_y 0)" "$CYAN"
expect_colour "$(cell_x 19)" "$(cell_y 19)" "$CYAN" "cell (19, 19) after the load"
expect_colour "$(cell_x 1)" "$(cell_y 0)" 000000 "cell (1, 0) after the load"

# The whole window against the scripted host's picture of the same session.
press() { printf 'move %d %d\ndown\npass\n' "$1" "$2"; }
release() { printf 'up\npass\n'; }
{
  press "$BOX1_X" "$BOX_Y"; release
  for _ in 1 2 3; do press 498 132; release; done
  press 402 132
  for point in "401 131" "403 133" "402 134" "402 132"; do printf 'move %d %d\npass\n' $point; done
  release
  press "$(box_x 0)" "$BOX_Y"; release
  press "$BOX1_X" "$BOX_Y"; release
  press "$(cell_x 0)" "$(cell_y 0)"; release
  press "$(cell_x 19)" "$(cell_y 19)"; release
  press 430 187; printf 'type REF\nkey Enter\n'; release
  press 420 244; printf 'type REF\nkey Enter\n'; release
  press 400 160; release
  press 430 215; printf 'type REF\nkey Enter\n'; release
  press 420 271; printf 'type REF\nkey Enter\n'; release
  echo "screenshot replay.png"
} >"$WORK/same.script"
(cd "$WORK" && "$REPLAY" same.script >/dev/null)
wait_for_picture "$WORK/replay.png"

click_at 300 160  # EXIT
wait_tarvik
[[ $EXIT_CODE == 0 ]] || fail "EXIT gave exit code $EXIT_CODE"
echo "window commands: ok"
