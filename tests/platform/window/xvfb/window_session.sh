#!/usr/bin/env bash
# The editor in a real window under Xvfb, driven with the mouse and the
# keyboard: pick colours, paint by pressing and dragging, save the image
# (the name typed at the prompt, then typed ahead), resize, EXIT.
source "$(dirname "${BASH_SOURCE[0]}")/window_lib.bash"

start_display
start_tarvik "$WORK/stdout.txt"

window_size
[[ $W == 640 && $H == 480 ]] || fail "a 1024 by 768 screen fits one 640 by 480: the window is $W by $H"

# The layout as drawn: the strip's boxes in their attributes, outlines grey.
shoot
for k in $(seq 0 14); do
  attribute=$((k < 7 ? k : k + 1))
  expect_colour "$(box_x "$k")" "$BOX_Y" "$(rgb_of_attribute "$attribute")" "strip box $k"
done
expect_colour 210 215 AAAAAA "the grid's bottom right corner"
expect_colour 225 15 AAAAAA "the preview frame"

RED=$(rgb_of_attribute 4)
YELLOW=$(rgb_of_attribute 14)

# Red from the strip; a press on cell (2, 3) dragged through (3, 3), (4, 3),
# (5, 3) and down to (5, 4).
click_at "$(box_x 4)" "$BOX_Y"
move_to "$(cell_x 2)" "$(cell_y 3)"
xd mousedown 1
for point in "3 3" "4 3" "5 3" "5 4"; do
  set -- $point
  move_to "$(cell_x "$1")" "$(cell_y "$2")"
done
xd mouseup 1
# Yellow, one click on cell (10, 10).
click_at "$(box_x 13)" "$BOX_Y"
click_at "$(cell_x 10)" "$(cell_y 10)"
wait_for_colour "$(cell_x 10)" "$(cell_y 10)" "$YELLOW"

painted=("2 3 4" "3 3 4" "4 3 4" "5 3 4" "5 4 4" "10 10 14")
attribute_of_cell() {  # i j
  local p pi pj attribute
  for p in "${painted[@]}"; do
    read -r pi pj attribute <<<"$p"
    [[ $pi == "$1" && $pj == "$2" ]] && { echo "$attribute"; return; }
  done
  echo 0
}

# Every painted cell, its neighbours, and the preview pixel of each.
for i in 1 2 3 4 5 6 9 10 11; do
  for j in 2 3 4 5 9 10 11; do
    colour=$(rgb_of_attribute "$(attribute_of_cell "$i" "$j")")
    expect_colour "$(cell_x "$i")" "$(cell_y "$j")" "$colour" "grid cell ($i, $j)"
    expect_colour $((226 + i)) $((16 + j)) "$colour" "preview pixel of cell ($i, $j)"
  done
done
expect_colour 20 25 AAAAAA "an outline between cells"
expect_colour 445 65 "$YELLOW" "the swatch"

# The whole window against the scripted host's picture of the same session:
# the window's rows sampled at the middle of each picture row give it back.
cat >"$WORK/same.script" <<SCRIPT
click $(box_x 4) $BOX_Y
move $(cell_x 2) $(cell_y 3)
down
pass
move $(cell_x 3) $(cell_y 3)
pass
move $(cell_x 4) $(cell_y 3)
pass
move $(cell_x 5) $(cell_y 3)
pass
move $(cell_x 5) $(cell_y 4)
pass
up
pass
click $(box_x 13) $BOX_Y
click $(cell_x 10) $(cell_y 10)
screenshot replay.png
SCRIPT
(cd "$WORK" && "$REPLAY" same.script >/dev/null)
wait_for_picture "$WORK/replay.png"

# The image file that SAVE IMAGE writes: marker, segment, offset 122, length
# 400; the preview as a block (20, 20, then per row the four bit-rows of three
# bytes, the leftmost pixel in the top bit); zeros to 400 bytes.
expected_image() {
  printf '\xFD\x00\x00\x7A\x00\x90\x01\x14\x00\x14\x00'
  local j k i bits
  for j in $(seq 0 19); do
    for k in 0 1 2 3; do
      bits=0
      for i in $(seq 0 19); do
        (((($(attribute_of_cell "$i" "$j") >> k) & 1))) && bits=$((bits | 1 << (23 - i)))
      done
      printf "\\x$(printf %02X $((bits >> 16)))\\x$(printf %02X $(((bits >> 8) & 255)))\\x$(printf %02X $((bits & 255)))"
    done
  done
  head -c 156 /dev/zero
}
expected_image >"$WORK/expected.bin"

# Compares an image file with the expected bytes; the segment (bytes 1 and 2)
# is the platform's and is left out.
expect_image() {
  local file=$WORK/$1
  [[ -f $file ]] || fail "$1 was not saved"
  [[ $(stat -c %s "$file") == 407 ]] || fail "$1 has $(stat -c %s "$file") bytes, not 407"
  cmp <(head -c 1 "$file") <(head -c 1 "$WORK/expected.bin") >/dev/null || fail "$1: marker"
  cmp <(tail -c +4 "$file") <(tail -c +4 "$WORK/expected.bin") || fail "$1: bytes differ from the preview's block"
}

# SAVE IMAGE, the name typed at the prompt.
click_at 420 244
focus
xd type --delay 20 FACE
xd key Return
wait_for_file FACE.TVK
expect_image FACE.TVK

# Typed ahead while the main loop runs, the name waits for the next prompt.
xd type --delay 20 AHEAD
xd key Return
handled_in_main_loop 13  # yellow, as chosen above
[[ -f $WORK/AHEAD.TVK ]] && fail "a key typed in the main loop was acted on before a prompt"
click_at 420 244
wait_for_file AHEAD.TVK
expect_image AHEAD.TVK

# The type-ahead holds 15 keys: the Enter after 15 letters is dropped, so
# the prompt still waits; seven Backspaces leave eight letters.
# The prompt is waited for with the fifteen letters, then with one more
# typed at it: the Enter, had it been kept, would have ended the prompt.
printf 'move 420 244\ndown\npass\ntype AAAAAAAAAAAAAAA\nscreenshot fifteen.png\ntype B\nscreenshot sixteen.png\n' \
  >"$WORK/prompt.script"
(cd "$WORK" && "$REPLAY" prompt.script >/dev/null) || fail "the scripted host could not draw the prompt"
xd type --delay 20 AAAAAAAAAAAAAAA
xd key Return
click_at 420 244
wait_for_rows "${PROMPT_ROWS[@]}" "$WORK/fifteen.png"
focus
xd type --delay 20 B
wait_for_rows "${PROMPT_ROWS[@]}" "$WORK/sixteen.png"
running || fail "the editor ended at the prompt"
ls "$WORK" | grep -q '^AAAA' && fail "the Enter typed beyond 15 keys was kept"
xd key --delay 20 BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace BackSpace Return
wait_for_file AAAAAAAA.TVK
expect_image AAAAAAAA.TVK

# A larger window: the picture is scaled to fit and letterboxed in the border
# colour (0, black), and the mouse maps through the new area.
xd windowsize "$WID" 960 600
wait_for_colour 210 215 AAAAAA
window_size
[[ $W == 960 && $H == 600 ]] || fail "the window did not take the size 960 by 600: $W by $H"
[[ $(window_colour 40 300) == 000000 && $(window_colour 930 10) == 000000 ]] || fail "the letterbox is not the border colour"
expect_colour "$(cell_x 2)" "$(cell_y 3)" "$RED" "grid cell (2, 3) in the larger window"
click_at "$(box_x 0)" "$BOX_Y"
click_at "$(cell_x 0)" "$(cell_y 3)"
click_at "$(box_x 9)" "$BOX_Y"
click_at "$(cell_x 19)" "$(cell_y 19)"
wait_for_colour "$(cell_x 19)" "$(cell_y 19)" "$(rgb_of_attribute 10)"

click_at 300 160  # EXIT
wait_tarvik
[[ $EXIT_CODE == 0 ]] || fail "EXIT gave exit code $EXIT_CODE"
[[ ! -s $WORK/stdout.txt ]] || fail "EXIT wrote: $(od -c "$WORK/stdout.txt" | head)"
echo "window session: ok"
