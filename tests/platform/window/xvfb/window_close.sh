#!/usr/bin/env bash
# Closing the window ends the program as EXIT does, with exit code 0, in the
# main loop and at a prompt; at the wait for a key after a report it ends the
# run the report ended, with exit code 1. No window
# manager runs under Xvfb, so the test sends the close request itself.
source "$(dirname "${BASH_SOURCE[0]}")/window_lib.bash"
[[ -x $CLOSE_WINDOW ]] || fail "$CLOSE_WINDOW is not built"

start_display

# The scripted host's pictures: "AB" typed at "Save image as:", and the report
# of an empty name waiting for its key.
printf 'move 420 244\ndown\npass\ntype AB\nscreenshot prompt.png\n' >"$WORK/prompt.script"
printf 'move 420 244\ndown\npass\nkey Enter\nscreenshot report.png\n' >"$WORK/report.script"
(cd "$WORK" && "$REPLAY" prompt.script >/dev/null && "$REPLAY" --console report.script >/dev/null) ||
  fail "the scripted host could not draw the pictures"

close_and_expect_exit() {  # what [exit code]
  "$CLOSE_WINDOW" "$WID" || fail "$1: the close request could not be sent"
  wait_tarvik
  [[ $EXIT_CODE == "${2:-0}" ]] || fail "$1: closing gave exit code $EXIT_CODE"
}

start_tarvik "$WORK/main-loop.txt"
close_and_expect_exit "in the main loop"
[[ ! -s $WORK/main-loop.txt ]] || fail "closing in the main loop wrote: $(cat "$WORK/main-loop.txt")"

start_tarvik "$WORK/prompt.txt"
click_at 420 244  # SAVE IMAGE
focus
xd type --delay 20 AB
wait_for_rows "${PROMPT_ROWS[@]}" "$WORK/prompt.png"
close_and_expect_exit "at a prompt"
[[ ! -s $WORK/prompt.txt ]] || fail "closing at a prompt wrote: $(cat "$WORK/prompt.txt")"
ls "$WORK" | grep -qi '^AB' && fail "closing at a prompt saved the image"

start_tarvik /dev/null
click_at 420 244
focus
xd key Return  # an empty name: the report, then the wait for a key
wait_for_picture "$WORK/report.png"
running || fail "the editor did not wait for a key"
close_and_expect_exit "at the wait for a key" 1
echo "window close: ok"
