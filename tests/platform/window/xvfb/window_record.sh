#!/usr/bin/env bash
# A run of the real window recorded with --record and replayed by
# tarvik-replay: the same saved files and the same final screen, also when
# the window opened an image and a palette at start. A recorded run killed in
# the middle leaves a script that replays up to that point.
source "$(dirname "${BASH_SOURCE[0]}")/window_lib.bash"

start_display

# Starts the editor in folder $1 with the further arguments; no terminal, so
# the window is the console.
start_recording() {
  local folder=$1
  shift
  (cd "$folder" && exec env SDL_AUDIODRIVER=dummy "$TARVIK" "${READABLE[@]}" "$@" >/dev/null 2>"$WORK/stderr.txt") &
  TARVIK_PID=$!
  find_window
}

# The window's picture, sampled back to 640 by 350, against a replay's
# screenshot.
expect_same_picture() {  # window-png replay-png what
  local differing
  sample_picture "$1" 640x350 "$WORK/sampled.png"
  differing=$(pixels_differing "$2" "$WORK/sampled.png")
  [[ $differing == 0 ]] || fail "$3: the window and the replay differ in $differing pixels"
}

# A replay of the script $1 in the fresh folder $2, with a screenshot taken
# before the script's last pass (the window's picture was taken there).
replay_with_screenshot_before_last_pass() {  # script folder png
  awk -v shot="screenshot $3" '{ line[NR] = $0; if ($0 ~ /^pass/) last = NR }
    END { for (i = 1; i <= NR; i++) { if (i == last) print shot; print line[i] } }' "$1" >"$2/shot.replay"
  (cd "$2" && "$REPLAY" shot.replay >/dev/null 2>"$2/replay-stderr.txt") ||
    fail "the replay ended with $?: $(cat "$2/replay-stderr.txt")"
}

RUN=$WORK/run
mkdir "$RUN"
printf '%d\r\n' 0 1 2 3 4 5 20 7 56 57 58 59 60 61 62 63 | sed 's/^5\r$/21\r/' >"$RUN/START.PAL"
start_recording "$RUN" --record run.replay --record-files loaded

click_at "$(box_x 1)" "$BOX_Y"
# A drag over cells of a row and a column, painting them.
move_to "$(cell_x 0)" "$(cell_y 0)"
xd mousedown 1
# Each cell painted before the next move: a drag paints every cell it crosses.
for i in 1 2 3; do
  move_to "$(cell_x "$i")" "$(cell_y 0)"
  wait_for_colour "$(cell_x "$i")" "$(cell_y 0)" "$(rgb_of_attribute 1)"
done
for j in 1 2 3; do
  move_to "$(cell_x 3)" "$(cell_y "$j")"
  wait_for_colour "$(cell_x 3)" "$(cell_y "$j")" "$(rgb_of_attribute 1)"
done
xd mouseup 1
click_at 498 132  # two steps up of attribute 1's value
click_at 498 132
click_at "$(box_x 3)" "$BOX_Y"
click_at "$(cell_x 10)" "$(cell_y 10)"
click_at 420 244  # SAVE IMAGE, the name typed with edits: "xfacd", End, Backspace, "e", Home, Del
focus
xd type --delay 20 xfacd
xd key End BackSpace
xd type --delay 20 e
xd key Home Delete Return
wait_for_file run/FACE.TVK
focus  # SAVE PALETTE, the name typed ahead of the press: one line, as it was waiting
xd type --delay 20 mine
xd key Return
click_at 420 187
wait_for_file run/MINE
click_at 400 160  # NEW
click_at 420 271  # LOAD IMAGE
focus
xd type --delay 20 face
xd key Return
click_at 420 215  # LOAD PALETTE of a file that was there at the start
focus
xd type --delay 20 start.pal
xd key Return
wait_for_colour "$(box_x 5)" "$BOX_Y" "$(rgb_of_value 21)"
wait_for_colour "$(cell_x 3)" "$(cell_y 3)" "$(rgb_of_value 1)"
picked_in_main_loop 3 1  # every event sent so far handled, so the screen is the last
shoot end
click_at 300 160  # EXIT
wait_tarvik
[[ $EXIT_CODE == 0 ]] || fail "the recorded run ended with $EXIT_CODE"
SCRIPT=$RUN/run.replay
grep -qx console "$SCRIPT" || fail "the script does not say the window was the console"
grep -qx 'type mine' "$SCRIPT" || fail "the name typed ahead is not one type line: $(grep '^type' "$SCRIPT")"
[[ -f $RUN/loaded/START.PAL ]] || fail "--record-files did not copy the loaded START.PAL"
[[ ! -e $RUN/loaded/FACE.TVK ]] || fail "--record-files copied FACE.TVK, which the run itself saved"

# The script and the copied files reproduce the run in another folder.
AGAIN=$WORK/again
mkdir "$AGAIN"
cp "$SCRIPT" "$RUN/loaded/START.PAL" "$AGAIN"/
replay_with_screenshot_before_last_pass "$AGAIN/run.replay" "$AGAIN" replay-end.png
for file in FACE.TVK MINE; do
  cmp "$RUN/$file" "$AGAIN/$file" || fail "the replay saved a different $file"
done
expect_same_picture "$WORK/end.png" "$AGAIN/replay-end.png" "the final screen"

# --check finds the saved files the same; a changed starting file makes
# the palette differ, and says so.
CHECK=$WORK/check
mkdir "$CHECK"
cp "$SCRIPT" "$RUN/loaded/START.PAL" "$CHECK"/
(cd "$CHECK" && "$REPLAY" --check run.replay >/dev/null 2>check.txt) || fail "--check failed: $(cat "$CHECK/check.txt")"
grep -q '^same: FACE.TVK' "$CHECK/check.txt" || fail "--check did not find FACE.TVK the same: $(cat "$CHECK/check.txt")"
grep -q '^same: the screen at the end' "$CHECK/check.txt" || fail "--check did not compare the end screen"
sed -i 's/^21\r$/22\r/' "$CHECK/START.PAL"
code=0
(cd "$CHECK" && "$REPLAY" --check run.replay >/dev/null 2>check.txt) || code=$?
[[ $code == 1 ]] || fail "--check with a changed START.PAL gave exit code $code"
grep -q '^differs: the screen at the end' "$CHECK/check.txt" || fail "--check did not name the end screen: $(cat "$CHECK/check.txt")"
[[ $(ls "$CHECK") == "$(printf 'START.PAL\ncheck.txt\nrun.replay')" ]] || fail "--check left files in the folder: $(ls "$CHECK")"

# A window that opens an image below drive C: and a palette at start,
# started from another folder: painted and saved, its script and copies
# replay to the same files and the same final screen.
OPENED=$WORK/opened
mkdir -p "$OPENED/icons"
cp "$RUN/FACE.TVK" "$OPENED/icons/SMILE.TVK"
cp "$RUN/START.PAL" "$OPENED/"
start_recording "$WORK" --drive "$OPENED" "$OPENED/icons/SMILE.TVK" --palette "$OPENED/START.PAL" \
  --record opened.replay --record-files opened-files
wait_for_colour "$(box_x 5)" "$BOX_Y" "$(rgb_of_value 21)"
wait_for_colour "$(cell_x 3)" "$(cell_y 3)" "$(rgb_of_value 1)"
click_at "$(box_x 8)" "$BOX_Y"
click_at "$(cell_x 12)" "$(cell_y 15)"
click_at 420 244  # SAVE IMAGE
focus
xd type --delay 20 new
xd key Return
wait_for_file opened/NEW.TVK
click_at 420 187  # SAVE PALETTE
focus
xd type --delay 20 new.pal
xd key Return
wait_for_file opened/NEW.PAL
wait_for_colour "$(cell_x 12)" "$(cell_y 15)" "$(rgb_of_attribute 9)"
handled_in_main_loop 8
shoot opened-end
click_at 300 160  # EXIT
wait_tarvik
[[ $EXIT_CODE == 0 ]] || fail "the run that opened files at start ended with $EXIT_CODE"
OPENED_SCRIPT=$WORK/opened.replay
grep -Fqx 'open-image icons\SMILE.TVK' "$OPENED_SCRIPT" || fail "no open-image line: $(grep '^open' "$OPENED_SCRIPT")"
grep -qx 'open-palette START.PAL' "$OPENED_SCRIPT" || fail "no open-palette line: $(grep '^open' "$OPENED_SCRIPT")"
cmp "$OPENED/icons/SMILE.TVK" "$WORK/opened-files/icons/SMILE.TVK" || fail "--record-files did not copy the image opened at start"
cmp "$OPENED/START.PAL" "$WORK/opened-files/START.PAL" || fail "--record-files did not copy the palette opened at start"
OPENED_AGAIN=$WORK/opened-again
cp -r "$WORK/opened-files" "$OPENED_AGAIN"
replay_with_screenshot_before_last_pass "$OPENED_SCRIPT" "$OPENED_AGAIN" replay-end.png
for file in NEW.TVK NEW.PAL; do
  cmp "$OPENED/$file" "$OPENED_AGAIN/$file" || fail "the replay of the run that opened files saved a different $file"
done
expect_same_picture "$WORK/opened-end.png" "$OPENED_AGAIN/replay-end.png" "the final screen of the run that opened files"
(cd "$WORK/opened-files" && "$REPLAY" --check ../opened.replay >/dev/null 2>check.txt) ||
  fail "--check of the run that opened files failed: $(cat "$WORK/opened-files/check.txt")"
grep -q '^same: NEW.TVK' "$WORK/opened-files/check.txt" || fail "--check did not find NEW.TVK the same"

# The recovered icon opened with --recover: the script names the pair by its
# copies' names, and replays among them to the same file and screen.
mkdir -p "$XDG_STATE_HOME/tarvik" "$WORK/recovering"
cp "$OPENED/NEW.TVK" "$XDG_STATE_HOME/tarvik/recovered-20261224T000000Z-01.tvk"
cp "$OPENED/NEW.PAL" "$XDG_STATE_HOME/tarvik/recovered-20261224T000000Z-01.pal"
start_recording "$WORK/recovering" --recover --record recovered.replay --record-files recovered-files
wait_for_colour "$(cell_x 12)" "$(cell_y 15)" "$(rgb_of_attribute 9)"
click_at "$(box_x 2)" "$BOX_Y"
click_at "$(cell_x 0)" "$(cell_y 19)"
click_at 420 244  # SAVE IMAGE
focus
xd type --delay 20 back
xd key Return
wait_for_file recovering/BACK.TVK
handled_in_main_loop 2
shoot recovered-end
click_at 300 160  # EXIT
wait_tarvik
[[ $EXIT_CODE == 0 ]] || fail "the recovered run ended with $EXIT_CODE"
RECOVERED=$WORK/recovering/recovered-files
grep -qx 'open-recovered-image recovered-20261224T000000Z-01.tvk' "$WORK/recovering/recovered.replay" ||
  fail "no open-recovered-image line: $(grep '^open' "$WORK/recovering/recovered.replay")"
replay_with_screenshot_before_last_pass "$WORK/recovering/recovered.replay" "$RECOVERED" replay-end.png
cmp "$WORK/recovering/BACK.TVK" "$RECOVERED/BACK.TVK" || fail "the replay of the recovered run saved a different BACK.TVK"
expect_same_picture "$WORK/recovered-end.png" "$RECOVERED/replay-end.png" "the final screen of the recovered run"

# A recorded run killed in the middle: its script replays up to that point.
KILLED=$WORK/killed
mkdir "$KILLED"
start_recording "$KILLED" --record killed.replay
click_at "$(box_x 4)" "$BOX_Y"
click_at "$(cell_x 7)" "$(cell_y 2)"
click_at 402 132
click_at "$(cell_x 8)" "$(cell_y 9)"
wait_for_colour "$(cell_x 8)" "$(cell_y 9)" "$(rgb_of_value 3)"
handled_in_main_loop 4
shoot killed
kill -9 "$TARVIK_PID"
wait "$TARVIK_PID" 2>/dev/null || true
TARVIK_PID=
tail -n 1 "$KILLED/killed.replay" | grep -q '^pass' || fail "the killed run's script does not end with its last pass"
echo "screenshot replay-killed.png" >>"$KILLED/killed.replay"
(cd "$KILLED" && "$REPLAY" killed.replay >/dev/null 2>replay-stderr.txt) ||
  fail "the killed run's script ended with $?: $(cat "$KILLED/replay-stderr.txt")"
expect_same_picture "$WORK/killed.png" "$KILLED/replay-killed.png" "the killed run"
echo "window record: ok"
