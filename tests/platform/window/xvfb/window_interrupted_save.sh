#!/usr/bin/env bash
# A save cut short in the real window. At the prompt for the name: the window
# closed, or SIGTERM, SIGHUP or SIGKILL; the old file stays. Inside the save:
# a preloaded stop (tests/platform/posix/stop_save.cpp) kills the program with
# SIGKILL right after one step of the save, and the files are those of that
# step. One more save clears what the kills left.
source "$(dirname "${BASH_SOURCE[0]}")/window_lib.bash"
[[ -x $CLOSE_WINDOW ]] || fail "$CLOSE_WINDOW is not built"
STOP_SAVE=$TARVIK_BUILD_DIR/tests/libtarvik_stop_save.so
[[ -f $STOP_SAVE ]] || fail "$STOP_SAVE is not built"

# The image file of the empty grid, from the file format: the header (marker,
# segment, offset 122, length 400), the block's width and height (20, 20),
# then zeros.
{ printf '\375\000\000\172\000\220\001\024\000\024\000'; head -c 396 /dev/zero; } >"$WORK/new.expected"
head -c 407 /dev/zero | tr '\0' 'o' >"$WORK/old.expected"
: >"$WORK/empty.expected"

start_display

save_image_named() {  # NAME, then Enter
  click_at 420 244  # SAVE IMAGE
  focus
  xd type --delay 20 "$1"
}

temporaries() { ls -A "$WORK" | grep '^\.tarvik-save-' || true; }

# What each way of ending gives: closing, SIGTERM and SIGHUP end the program
# as EXIT does; SIGKILL ends it by the signal.
end_by() {  # close|TERM|HUP|KILL
  case $1 in
    close) "$CLOSE_WINDOW" "$WID" || fail "the close request could not be sent" ;;
    *) kill -s "$1" "$TARVIK_PID" ;;
  esac
}
expected_exit() {
  case $1 in
    close | TERM | HUP) echo 0 ;;
    KILL) echo $((128 + 9)) ;;
  esac
}

for way in close TERM HUP KILL; do
  cp "$WORK/old.expected" "$WORK/FACE.TVK"
  start_tarvik /dev/null
  save_image_named FACE
  end_by "$way"
  wait_tarvik
  [[ $EXIT_CODE == $(expected_exit "$way") ]] || fail "$way at the prompt: exit code $EXIT_CODE"
  cmp -s "$WORK/FACE.TVK" "$WORK/old.expected" || fail "$way at the prompt: FACE.TVK is not the old file"
  [[ -z $(temporaries) ]] || fail "$way at the prompt left $(temporaries)"
done

# form, step, what FACE.TVK then holds, what the temporary name holds (none:
# there is none).
steps=(
  "unnamed create old none"
  "unnamed write old none"
  "unnamed flush old none"
  "unnamed link old new"
  "unnamed rename new none"
  "named create old empty"
  "named write old new"
  "named flush old new"
  "named rename new none"
)
for row in "${steps[@]}"; do
  read -r form step target temporary <<<"$row"
  what="SIGKILL after $step ($form)"
  cp "$WORK/old.expected" "$WORK/FACE.TVK"
  START_ENV=(LD_PRELOAD="$STOP_SAVE" TARVIK_STOP_SAVE_AFTER="$step" ASAN_OPTIONS=verify_asan_link_order=0)
  [[ $form == named ]] && START_ENV+=(TARVIK_STOP_SAVE_NAMED=1)
  start_tarvik /dev/null
  START_ENV=()
  save_image_named FACE
  xd key Return
  wait_tarvik
  [[ $EXIT_CODE == $((128 + 9)) ]] || fail "$what: exit code $EXIT_CODE, not the stop's kill"
  cmp -s "$WORK/FACE.TVK" "$WORK/$target.expected" || fail "$what: FACE.TVK is not the $target file"
  left=$(temporaries)
  if [[ $temporary == none ]]; then
    [[ -z $left ]] || fail "$what left $left"
  else
    [[ $(wc -l <<<"$left") == 1 && -n $left ]] || fail "$what left '$left', not one temporary file"
    cmp -s "$WORK/$left" "$WORK/$temporary.expected" || fail "$what: $left is not the $temporary file"
  fi
done

# One more save clears whatever a kill left, and what a save killed before
# its new file got its name would have left.
bash -c 'exit 0' &
ended=$!
wait "$ended"
echo partial >"$WORK/.tarvik-save-$ended-1"
start_tarvik /dev/null
save_image_named AGAIN
xd key Return
wait_for_file AGAIN.TVK
click_at 300 160  # EXIT
wait_tarvik
[[ $EXIT_CODE == 0 ]] || fail "EXIT gave exit code $EXIT_CODE"
cmp -s "$WORK/AGAIN.TVK" "$WORK/new.expected" || fail "AGAIN.TVK is not the image of the empty grid"
[[ -z $(temporaries) ]] || fail "a save left $(temporaries)"
echo "window interrupted save: ok"
