#!/usr/bin/env bash
# A save cut short in the real window: the window closed, or the program sent
# SIGTERM, SIGHUP or SIGKILL, at the prompt for the name or just after the
# name is entered. The file is always the old one or the whole new one, and
# no temporary file stays once one more save has run.
source "$(dirname "${BASH_SOURCE[0]}")/window_lib.bash"
[[ -x $CLOSE_WINDOW ]] || fail "$CLOSE_WINDOW is not built"

RANDOM=14  # the moments of the kills, the same on every run
ROUNDS=8

# The image file of the empty grid, from the file format: the header (marker,
# segment, offset 122, length 400), the block's width and height (20, 20),
# then zeros.
{ printf '\375\000\000\172\000\220\001\024\000\024\000'; head -c 396 /dev/zero; } >"$WORK/new.expected"
head -c 407 /dev/zero | tr '\0' 'o' >"$WORK/old.expected"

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

ways=(close TERM HUP KILL)
for round in $(seq 0 $((ROUNDS - 1))); do
  way=${ways[round % 4]}
  at_prompt=$((round / 4 % 2 == 0))  # the first four at the prompt, the next four just after Enter
  cp "$WORK/old.expected" "$WORK/FACE.TVK"
  start_tarvik /dev/null
  save_image_named FACE
  if ((at_prompt)); then
    sleep 0.2
    what="$way at the prompt"
  else
    xd key Return
    sleep "$(printf "0.%03d" $((RANDOM % 40)))"
    what="$way during the save"
  fi
  end_by "$way"
  wait_tarvik
  [[ $EXIT_CODE == $(expected_exit "$way") ]] || fail "$what: exit code $EXIT_CODE"
  if cmp -s "$WORK/FACE.TVK" "$WORK/old.expected"; then
    ((at_prompt)) || echo "$what: the old file stayed"
  else
    cmp -s "$WORK/FACE.TVK" "$WORK/new.expected" || fail "$what: FACE.TVK is neither the old file nor the new one"
    ((at_prompt)) && fail "$what: the image was saved"
  fi
  # Only a kill that cannot be caught may leave a temporary file.
  [[ $way == KILL || -z $(temporaries) ]] || fail "$what left $(temporaries)"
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
