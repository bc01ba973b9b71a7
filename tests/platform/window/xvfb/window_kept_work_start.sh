#!/usr/bin/env bash
# The starts around kept work: a failed start keeps nothing and says so by
# its exit code; the next start after kept work says so in the title and on
# the standard error, until the work is brought back; a pair brought back
# and saved goes; --recover --list, --recover N, --discard and --discard N;
# pairs older than 30 days go when new work is kept; the title's mark
# follows saves and loads; a recovery folder refused says why, in the title
# and on the standard error; with no display the program says what to do in
# one line.
source "$(dirname "${BASH_SOURCE[0]}")/window_lib.bash"
[[ -x $CLOSE_WINDOW ]] || fail "$CLOSE_WINDOW is not built"
source "$(dirname "${BASH_SOURCE[0]}")/kept_work_lib.bash"

export TZ=UTC
KEPT=$XDG_STATE_HOME/tarvik

# No display: one line, exit 1, nothing of SDL's or the run-time's.
code=0
(cd "$DRIVE" && env -u DISPLAY -u WAYLAND_DISPLAY XDG_RUNTIME_DIR= "$TARVIK" >"$WORK/stdout.txt" 2>"$WORK/stderr.txt") ||
  code=$?
[[ $code == 1 ]] || fail "with no display the exit code is $code"
[[ $(cat "$WORK/stderr.txt") == "tarvik: no display: set DISPLAY or WAYLAND_DISPLAY, or use tarvik-replay" ]] ||
  fail "with no display the standard error holds: $(cat "$WORK/stderr.txt")"
[[ ! -s $WORK/stdout.txt ]] || fail "with no display the standard output holds: $(cat "$WORK/stdout.txt")"

start_display

# Failed starts: a missing image, a palette that is not one. Each reports
# LOAD's error, exits 1 and leaves no pair.
printf 'not a palette\r\n' >"$DRIVE/BAD"
for start in "missing.tvk" "--palette BAD"; do
  EXIT_CODE=0
  (cd "$DRIVE" && exec env SDL_AUDIODRIVER=dummy timeout 20 "$TARVIK" $start >"$WORK/stdout.txt" 2>"$WORK/stderr.txt") ||
    EXIT_CODE=$?
  [[ $EXIT_CODE == 1 ]] || fail "tarvik $start: exit code $EXIT_CODE"
  [[ -z $(kept_images) && ! -e $KEPT ]] || fail "tarvik $start: kept $(ls -A "$KEPT")"
  [[ ! -s $WORK/stderr.txt ]] || fail "tarvik $start: the standard error holds $(cat "$WORK/stderr.txt")"
done

# The mark: on after a change, off after SAVE IMAGE and SAVE PALETTE, on
# again after another change, off once LOAD IMAGE brings back the saved
# picture (the changed work kept).
start_in_drive
paint_work
wait_for_title "* - Tarvik"
answer_prompt 420 244 face  # SAVE IMAGE
wait_for_title "FACE.TVK * - Tarvik"  # the colours are not saved yet
answer_prompt 430 187 face  # SAVE PALETTE
wait_for_title "FACE.TVK - Tarvik"
click_at "$(box_x 1)" "$BOX_Y"
click_at "$(cell_x 5)" "$(cell_y 5)"
wait_for_title "FACE.TVK * - Tarvik"
answer_prompt 420 271 face  # LOAD IMAGE
wait_for_title "FACE.TVK - Tarvik"
click_at "$(box_x 2)" "$BOX_Y"
click_at 402 132  # attribute 2 stepped down: a change of colour alone
wait_for_title "FACE.TVK * - Tarvik"
answer_prompt 430 215 face  # LOAD PALETTE
wait_for_title "FACE.TVK - Tarvik"
"$CLOSE_WINDOW" "$WID"
wait_tarvik
# It ended saved; what each LOAD replaced is kept.
[[ $(kept_images | wc -l) == 2 ]] || fail "a run whose LOADs replaced unsaved work twice kept $(kept_images)"
for left in "LOAD IMAGE" "LOAD PALETTE"; do
  grep -qF "tarvik: the work $left left is kept in" "$WORK/stderr.txt" ||
    fail "the end after $left said: $(cat "$WORK/stderr.txt")"
done
grep -qF "unsaved work is kept" "$WORK/stderr.txt" && fail "a run that ended saved said: $(cat "$WORK/stderr.txt")"
rm "$KEPT"/recovered-*

# Pairs of an earlier run: one 40 days old, one 29 days old. New work is
# kept; the old pair goes, the younger stays.
mkdir -p "$KEPT" && chmod 700 "$KEPT"
for age in 40 29; do
  stem=$KEPT/recovered-$(date -d "$age days ago" +%Y%m%dT%H%M%SZ)-01
  cp "$DRIVE/FACE.TVK" "$stem.tvk"
  cp "$DRIVE/FACE" "$stem.pal"
  touch -d "$age days ago" "$stem.tvk" "$stem.pal"
  [[ $age == 40 ]] && old=$stem.tvk || young=$stem.tvk
done
start_in_drive
wait_for_title "Tarvik - unsaved work kept: tarvik --recover"
grep -qF "tarvik: unsaved work was kept in $young (tarvik --recover opens it)" "$WORK/stderr.txt" ||
  fail "the start after kept work said: $(cat "$WORK/stderr.txt")"
paint_work
wait_for_title "* - Tarvik - unsaved work kept: tarvik --recover"
for i in $(seq 60); do [[ $(kept_images | wc -l) == 2 ]] && break; sleep 0.05; done
mapfile -t images < <(kept_images)
[[ ${#images[@]} == 2 && ${images[0]} == "$young" ]] || fail "the pairs kept are: ${images[*]}"
[[ ! -e ${old%.tvk}.pal ]] || fail "the old pair's palette stayed"
new=${images[1]}
kill -s TERM "$TARVIK_PID"
wait_tarvik

# A start with a FILE names it and the kept work; closed unchanged, it keeps
# nothing more.
start_in_drive FACE.TVK
wait_for_title "FACE.TVK - Tarvik - unsaved work kept: tarvik --recover"
"$CLOSE_WINDOW" "$WID"
wait_tarvik
[[ $(kept_images | wc -l) == 2 ]] || fail "an unchanged run kept work: $(kept_images)"

# --recover --list numbers each pair, with the time it was written and
# whether it was brought back.
list_is() {  # the pairs expected, each "IMAGE" or "IMAGE back"
  local n=0 image back
  for row; do
    read -r image back <<<"$row"
    n=$((n + 1))
    printf '%d  %s  %s  %s%s\n' "$n" "$(date -d "@$(stat -c %Y "$image")" '+%Y-%m-%d %H:%M:%S')" "$image" \
      "${image%.tvk}.pal" "${back:+  brought back}"
  done >"$WORK/list.expected"
  (cd "$DRIVE" && "$TARVIK" --recover --list >"$WORK/list.txt" 2>"$WORK/stderr.txt") || fail "--list failed"
  diff "$WORK/list.expected" "$WORK/list.txt" || fail "--recover --list differs"
}
list_is "$young" "$new"

# --recover 1 brings back the older pair, which the next start no longer
# names; saved, image and palette, under other names, it goes.
start_in_drive --recover 1
wait_for_title "Tarvik"
"$CLOSE_WINDOW" "$WID"
wait_tarvik
list_is "$young back" "$new"
start_in_drive
wait_for_title "Tarvik - unsaved work kept: tarvik --recover"
grep -qF "tarvik: unsaved work was kept in $new (tarvik --recover opens it)" "$WORK/stderr.txt" ||
  fail "the start after a pair was brought back said: $(cat "$WORK/stderr.txt")"
"$CLOSE_WINDOW" "$WID"
wait_tarvik
# Its image saved alone keeps it: the run's end, once the process is gone,
# has carried out everything the run asked of the folder.
start_in_drive --recover 1
wait_for_title "Tarvik"
answer_prompt 420 244 young  # SAVE IMAGE
wait_for_title "YOUNG.TVK - Tarvik"
"$CLOSE_WINDOW" "$WID"
wait_tarvik
[[ -f $young ]] || fail "the pair went with its image saved alone"
start_in_drive --recover 1
wait_for_title "Tarvik"
answer_prompt 420 244 young  # SAVE IMAGE
wait_for_title "YOUNG.TVK - Tarvik"
answer_prompt 430 187 young  # SAVE PALETTE
"$CLOSE_WINDOW" "$WID"
wait_tarvik
[[ ! -e $young && ! -e ${young%.tvk}.pal && ! -e ${young%.tvk}.back ]] || fail "the pair brought back and saved stayed"
list_is "$new"
rm "$DRIVE/YOUNG.TVK" "$DRIVE/YOUNG"

# --discard N removes that pair alone; a number no pair has is refused.
cp "$new" "$KEPT/recovered-20260101T000000Z-1-01.tvk"
cp "${new%.tvk}.pal" "$KEPT/recovered-20260101T000000Z-1-01.pal"
touch -d "1 day ago" "$KEPT/recovered-20260101T000000Z-1-01".*
list_is "$KEPT/recovered-20260101T000000Z-1-01.tvk" "$new"
code=0
(cd "$DRIVE" && "$TARVIK" --recover --discard 3 2>"$WORK/stderr.txt") || code=$?
[[ $code == 1 && $(cat "$WORK/stderr.txt") == "tarvik: no kept pair 3 (tarvik --recover --list lists them)" ]] ||
  fail "--discard 3 gave exit code $code and said: $(cat "$WORK/stderr.txt")"
(cd "$DRIVE" && "$TARVIK" --recover --discard 1 2>"$WORK/stderr.txt") || fail "--discard 1 failed"
[[ $(cat "$WORK/stderr.txt") == "tarvik: kept pair 1 removed" ]] || fail "--discard 1 said: $(cat "$WORK/stderr.txt")"
list_is "$new"
cp "$new" "$KEPT/recovered-20260101T000000Z-1-01.tvk"
cp "${new%.tvk}.pal" "$KEPT/recovered-20260101T000000Z-1-01.pal"
# --recover opens the newest; --discard removes them all, and the pieces an
# ended run left with them, and --recover then has nothing to open.
touch -d "1 hour ago" "$KEPT/recovered-20260101T000000Z-2-01.tvk.part"
(cd "$DRIVE" && "$TARVIK" --recover --discard 2>"$WORK/stderr.txt") || fail "--discard failed"
[[ $(cat "$WORK/stderr.txt") == "tarvik: 2 kept pairs removed" ]] || fail "--discard said: $(cat "$WORK/stderr.txt")"
[[ -z $(kept_images) && -z $(ls -A "$KEPT") ]] || fail "--discard left $(ls -A "$KEPT")"
code=0
(cd "$DRIVE" && "$TARVIK" --recover 2>"$WORK/stderr.txt") || code=$?
[[ $code == 1 ]] || fail "--recover with nothing kept gave exit code $code"

# A recovery folder open to others is not used: the title says why while
# the work is unsaved, and so does the end's line.
chmod 777 "$KEPT"
start_in_drive
paint_work
wait_for_title "* - Tarvik - unsaved work is not kept: $KEPT is writable by others"
"$CLOSE_WINDOW" "$WID"
wait_tarvik
[[ $(cat "$WORK/stderr.txt") == "tarvik: unsaved work is not kept: $KEPT is writable by others" ]] ||
  fail "the end with a refused folder said: $(cat "$WORK/stderr.txt")"
[[ -z $(ls -A "$KEPT") ]] || fail "a refused folder holds $(ls -A "$KEPT")"
echo "window kept work start: ok"
