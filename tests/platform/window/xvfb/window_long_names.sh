#!/usr/bin/env bash
# Files a file manager hands over open whatever their names: tarvik with a
# long name opens it through its alias, the title shows the long name, SAVE
# IMAGE of the alias replaces the long-named file and nothing else, and the
# recorded run names the alias and checks again in a copy of the folder.
source "$(dirname "${BASH_SOURCE[0]}")/window_lib.bash"

start_display
ICONS=$WORK/icons
mkdir -p "$ICONS"

press() { printf 'move %d %d\ndown\npass\nup\npass\n' "$1" "$2"; }
command_with_name() { printf 'type %s\nkey Enter\nmove %d %d\ndown\npass\nup\npass\n' "$3" "$1" "$2"; }

# Two images made under short names by the scripted host.
MADE=$WORK/made
mkdir "$MADE"
{
  press "$(box_x 4)" "$BOX_Y"
  press "$(cell_x 1)" "$(cell_y 1)"; press "$(cell_x 18)" "$(cell_y 5)"
  command_with_name 420 244 SHIP
} >"$MADE/ship.script"
{
  press "$(box_x 11)" "$BOX_Y"
  press "$(cell_x 7)" "$(cell_y 16)"
  command_with_name 420 244 STATION
} >"$MADE/station.script"
(cd "$MADE" && "$REPLAY" ship.script >/dev/null && "$REPLAY" station.script >/dev/null)
[[ -f $MADE/SHIP.TVK && -f $MADE/STATION.TVK ]] || fail "the scripted host made no images: $(ls "$MADE")"

# What the editor shows after loading each, and what SAVE IMAGE writes after
# a cell painted in strip box 2 over the station: all under short names.
{
  command_with_name 420 271 SHIP
  echo "screenshot ship.png"
  command_with_name 420 271 STATION
  echo "screenshot station.png"
  press "$(box_x 2)" "$BOX_Y"
  press "$(cell_x 3)" "$(cell_y 3)"
  command_with_name 420 244 PAINTED
} >"$MADE/reference.script"
(cd "$MADE" && "$REPLAY" reference.script >/dev/null) || fail "the reference replay failed"

# Drive C:'s regular files take their aliases in byte order: "space
# station.tvk" before "spaceship.tvk".
cp "$MADE/STATION.TVK" "$ICONS/space station.tvk"
cp "$MADE/SHIP.TVK" "$ICONS/spaceship.tvk"
cp "$MADE/SHIP.TVK" "$ICONS/ab.c.tvk"
cp -a "$ICONS" "$WORK/icons-before"
listing() { (cd "$1" && ls -A); }
BEFORE_LISTING=$(listing "$ICONS")

# Opened by its long name, saved through its alias, recorded.
start_in "$WORK" /dev/null --record "$WORK/run.replay" "icons/space station.tvk"
wait_for_picture "$MADE/station.png"
expect_title "space station.tvk - Tarvik"
click_at "$(box_x 2)" "$BOX_Y"
click_at "$(cell_x 3)" "$(cell_y 3)"
click_at 420 244  # SAVE IMAGE
focus
xd type --delay 20 spaces~1
xd key Return
for i in $(seq 100); do
  cmp -s "$ICONS/space station.tvk" "$MADE/PAINTED.TVK" && break
  sleep 0.05
done
cmp "$ICONS/space station.tvk" "$MADE/PAINTED.TVK" || fail "SAVE IMAGE of SPACES~1 did not replace space station.tvk"
cmp "$ICONS/spaceship.tvk" "$MADE/SHIP.TVK" || fail "spaceship.tvk changed"
cmp "$ICONS/ab.c.tvk" "$MADE/SHIP.TVK" || fail "ab.c.tvk changed"
[[ $(listing "$ICONS") == "$BEFORE_LISTING" ]] || fail "the folder changed: $(listing "$ICONS")"
expect_title "space station.tvk - Tarvik"
click_at 300 160  # EXIT
wait_tarvik

# The script names the alias the editor saw, the header the host name beside
# it, and --check reproduces the run in a copy of the folder as it was.
SCRIPT=$WORK/run.replay
grep -qx 'open-image SPACES~1.TVK' "$SCRIPT" || fail "no open-image line of the alias: $(grep '^open' "$SCRIPT")"
grep -q '^# file space station.tvk, 407 bytes, sha256 [0-9a-f]*, drive C: shows it as SPACES~1.TVK$' "$SCRIPT" ||
  fail "the header does not give the alias: $(grep '^# file' "$SCRIPT")"
grep -q '^# saved space station.tvk, ' "$SCRIPT" || fail "no note of the saved file: $(grep '^# saved' "$SCRIPT")"
cp "$SCRIPT" "$WORK/icons-before/"
(cd "$WORK/icons-before" && "$REPLAY" --check run.replay >/dev/null 2>check.txt) ||
  fail "--check failed: $(cat "$WORK/icons-before/check.txt")"
grep -q '^same: space station.tvk' "$WORK/icons-before/check.txt" ||
  fail "--check did not find the saved file the same: $(cat "$WORK/icons-before/check.txt")"

# With --drive above the folder, the title names the folder as the editor
# does and the file by its long name; a name with two dots opens too.
start_in "$WORK" /dev/null --drive . "$ICONS/spaceship.tvk"
wait_for_picture "$MADE/ship.png"
expect_title 'ICONS\spaceship.tvk - Tarvik'
"$CLOSE_WINDOW" "$WID"
wait_tarvik
start_in "$ICONS" /dev/null ab.c.tvk
wait_for_picture "$MADE/ship.png"
expect_title "ab.c.tvk - Tarvik"
"$CLOSE_WINDOW" "$WID"
wait_tarvik
echo "window long names: ok"
