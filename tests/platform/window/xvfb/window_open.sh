#!/usr/bin/env bash
# Opening files from the command line: FILE and --palette load at start as
# LOAD IMAGE and LOAD PALETTE of them do, the folder of FILE (or --drive)
# becomes drive C:, and the title names the image as the editor does.
source "$(dirname "${BASH_SOURCE[0]}")/window_lib.bash"

start_display
ICONS=$WORK/icons
mkdir -p "$ICONS"

press() { printf 'move %d %d\ndown\npass\nup\npass\n' "$1" "$2"; }
command_with_name() { printf 'type %s\nkey Enter\nmove %d %d\ndown\npass\nup\npass\n' "$3" "$1" "$2"; }

# An image and a palette to open: a few cells in attributes 4 and 12, and
# attribute 4 stepped to 6.
{
  press "$(box_x 4)" "$BOX_Y"
  press 498 132; press 498 132
  press "$(cell_x 1)" "$(cell_y 1)"; press "$(cell_x 18)" "$(cell_y 5)"
  press "$(box_x 11)" "$BOX_Y"
  press "$(cell_x 7)" "$(cell_y 16)"
  command_with_name 420 244 FACE
  command_with_name 430 187 WARM
} >"$ICONS/make.script"
(cd "$ICONS" && "$REPLAY" make.script >/dev/null)
[[ -f $ICONS/FACE.TVK && -f $ICONS/WARM ]] || fail "the scripted host made no files: $(ls "$ICONS")"
rm "$ICONS/make.script"

# What the editor shows after LOAD IMAGE FACE and LOAD PALETTE WARM.
mkdir "$WORK/reference"
cp "$ICONS/FACE.TVK" "$ICONS/WARM" "$WORK/reference/"
{
  command_with_name 420 271 FACE
  command_with_name 430 215 WARM
  echo "screenshot loaded.png"
} >"$WORK/reference/load.script"
(cd "$WORK/reference" && "$REPLAY" load.script >/dev/null)
printf 'type missing.tvk\nkey Enter\nmove 420 271\ndown\npass\n' >"$WORK/reference/missing.script"
(cd "$WORK/reference" && "$REPLAY" missing.script >"$WORK/missing-report.txt")

# The FILE's folder is drive C:: the picture of the loads, and a SAVE IMAGE
# of a name without a folder lands beside FACE.TVK.
start_in "$WORK" /dev/null icons/face.tvk --palette icons/warm
wait_for_picture "$WORK/reference/loaded.png"
expect_title "FACE.TVK - Tarvik"
# Smaller than 640 by 480 the layout loses lines: the window manager is told.
xprop -id "$WID" WM_NORMAL_HINTS | grep -q "program specified minimum size: 640 by 480" ||
  fail "no smallest size of 640 by 480: $(xprop -id "$WID" WM_NORMAL_HINTS)"
click_at 420 244
focus
xd type --delay 20 copy
xd key Return
wait_for_file icons/COPY.TVK
cmp "$ICONS/COPY.TVK" "$ICONS/FACE.TVK" || fail "the image saved after the start's load differs"
expect_title "COPY.TVK - Tarvik"
"$CLOSE_WINDOW" "$WID"
wait_tarvik

# --drive names drive C:; the FILE is named by its place on it.
start_in "$ICONS/.." /dev/null --drive . "$ICONS/FACE.TVK" --palette icons/WARM
wait_for_picture "$WORK/reference/loaded.png"
expect_title 'ICONS\FACE.TVK - Tarvik'
"$CLOSE_WINDOW" "$WID"
wait_tarvik

# A FILE that is not there fails as LOAD IMAGE of it does, with exit code 1.
code=0
(cd "$WORK" && env SDL_AUDIODRIVER=dummy timeout 20 "$TARVIK" icons/missing.tvk >"$WORK/report.txt" 2>/dev/null) ||
  code=$?
[[ $code == 1 ]] || fail "the run with a missing FILE did not end by itself with exit code 1, but $code"
cmp "$WORK/report.txt" "$WORK/missing-report.txt" || fail "the report was: $(cat "$WORK/report.txt")"
[[ -z $(ls "$ICONS" | grep -vx -e FACE.TVK -e WARM -e COPY.TVK) ]] || fail "the drive changed: $(ls "$ICONS")"
echo "window open: ok"
