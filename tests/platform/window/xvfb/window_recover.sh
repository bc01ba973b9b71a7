#!/usr/bin/env bash
# No icon lost to a slip: a LOAD of a missing file ends the run, as it must,
# but the image and the colours shown are kept in the recovery folder; the
# next start says so, and --recover opens them to the same picture.
source "$(dirname "${BASH_SOURCE[0]}")/window_lib.bash"

start_display
export XDG_STATE_HOME=$WORK/state
KEPT=$XDG_STATE_HOME/tarvik
DRIVE=$WORK/drive
mkdir -p "$DRIVE"

# Attribute 3, stepped up twice (5, magenta), paints two cells; attribute 2
# (green, untouched) one more.
MAGENTA=$(rgb_of_value 5)
(cd "$DRIVE" && exec env SDL_AUDIODRIVER=dummy "$TARVIK" "${READABLE[@]}" >"$WORK/stdout.txt" 2>"$WORK/stderr.txt") &
TARVIK_PID=$!
find_window
[[ $(xd getwindowname "$WID") == Tarvik ]] || fail "before any load or save the title is $(xd getwindowname "$WID")"
click_at "$(box_x 3)" "$BOX_Y"
click_at 498 132
click_at 498 132
click_at "$(cell_x 2)" "$(cell_y 3)"
click_at "$(cell_x 19)" "$(cell_y 0)"
click_at "$(box_x 2)" "$BOX_Y"
click_at "$(cell_x 0)" "$(cell_y 19)"
wait_for_colour "$(cell_x 0)" "$(cell_y 19)" "$(rgb_of_value 2)"
expect_colour "$(cell_x 2)" "$(cell_y 3)" "$MAGENTA" "a cell of attribute 3 before the slip"
sample_picture "$WORK/shot.png" 640x350 "$WORK/before.png"

# The slip: LOAD IMAGE of a file that is not there.
click_at 420 271
focus
xd type --delay 20 nosuch
xd key Return
wait_tarvik
[[ $EXIT_CODE == 1 ]] || fail "the end on the error gave exit code $EXIT_CODE"
grep -q "^File not found" <(tr -d '\r' <"$WORK/stdout.txt") || fail "the report was not LOAD's: $(cat "$WORK/stdout.txt")"

# One line on the standard error names the two files; the user's folder is
# as it was.
[[ $(wc -l <"$WORK/stderr.txt") == 1 ]] || fail "the standard error holds: $(cat "$WORK/stderr.txt")"
images=("$KEPT"/recovered-*.tvk)
[[ ${#images[@]} == 1 && -f ${images[0]} ]] || fail "no one image kept in $KEPT: $(ls -la "$KEPT" 2>&1)"
image=${images[0]} palette=${images[0]%.tvk}.pal
[[ -f $palette ]] || fail "the palette was not kept beside $image"
grep -qF "$image" "$WORK/stderr.txt" && grep -qF "$palette" "$WORK/stderr.txt" ||
  fail "the standard error does not name the files: $(cat "$WORK/stderr.txt")"
[[ -z $(ls -A "$DRIVE") ]] || fail "the user's folder changed: $(ls -A "$DRIVE")"
[[ $(stat -c %a "$KEPT") == 700 ]] || fail "the recovery folder is open to others: $(stat -c %a "$KEPT")"

# The files in the editor's formats: 407 bytes with the marker, and the
# colours shown, as SAVE PALETTE writes numbers: attribute 3 at 5, the others
# the default palette's.
[[ $(stat -c %s "$image") == 407 && $(head -c 1 "$image" | od -An -tx1 | tr -d ' ') == fd ]] ||
  fail "the kept image is not an image file: $(od -An -tx1 "$image" | head -n 1)"
printf '%d\r\n' 0 1 2 5 4 5 20 7 56 57 58 59 60 61 62 63 >"$WORK/expected-palette"
cmp "$palette" "$WORK/expected-palette" || fail "the kept palette holds: $(od -c "$palette" | head)"

# The next start says unsaved work was kept.
(cd "$DRIVE" && exec env SDL_AUDIODRIVER=dummy "$TARVIK" >/dev/null 2>"$WORK/next.txt") &
TARVIK_PID=$!
find_window
"$CLOSE_WINDOW" "$WID"
wait_tarvik
grep -qF "unsaved work was kept in $image" "$WORK/next.txt" || fail "the next start said: $(cat "$WORK/next.txt")"

# --recover opens the pair: the grid and the preview show the picture as it
# was before the slip, and the whole window what LOAD IMAGE and LOAD PALETTE
# of the pair show.
mkdir "$WORK/reference"
cp "$image" "$WORK/reference/KEPT.TVK"
cp "$palette" "$WORK/reference/KEPT"
printf 'move 420 271\ndown\npass\ntype KEPT\nkey Enter\nup\npass\n' >"$WORK/reference/load.script"
printf 'move 430 215\ndown\npass\ntype KEPT\nkey Enter\nup\npass\nscreenshot loaded.png\n' >>"$WORK/reference/load.script"
(cd "$WORK/reference" && "$REPLAY" load.script >/dev/null)

(cd "$DRIVE" && exec env SDL_AUDIODRIVER=dummy "$TARVIK" "${READABLE[@]}" --recover >/dev/null 2>"$WORK/recover.txt") &
TARVIK_PID=$!
find_window
wait_for_picture "$WORK/reference/loaded.png"
for region in 206x201+10+15 20x20+226+16; do
  convert "$WORK/before.png" -crop "$region" +repage "$WORK/before-part.png"
  convert "$WORK/sampled.png" -crop "$region" +repage "$WORK/after-part.png"
  differing=$(pixels_differing "$WORK/before-part.png" "$WORK/after-part.png")
  [[ $differing == 0 ]] || fail "the recovered picture differs in $differing pixels of $region"
done
"$CLOSE_WINDOW" "$WID"
wait_tarvik
[[ -z $(ls -A "$DRIVE") ]] || fail "the recovered run changed the user's folder: $(ls -A "$DRIVE")"
echo "window recover: ok"
