#!/usr/bin/env bash
# Keys from the real keyboard at a prompt: typed text (an accented letter as
# its code of the PC character set), Alt with keypad digits, cursor keys,
# Ctrl with a letter, and Ctrl+Pause as Ctrl-Break, which ends the program
# with "*Break*" and the wait for a key.
source "$(dirname "${BASH_SOURCE[0]}")/window_lib.bash"

# The scripted host's pictures of the same keys: e-acute is code 130, sharp s
# (typed with Alt and 2, 2, 5 on the keypad) code 225.
cat >"$WORK/same.script" <<'SCRIPT'
move 420 244
down
pass
type A
key Char 130
key Char 225
key Left
key Left
type b
key Ctrl-T
screenshot keys.png
key Ctrl-Break
screenshot break.png
SCRIPT
(cd "$WORK" && "$REPLAY" --console same.script >/dev/null)

start_display
start_tarvik /dev/null
click_at 420 244  # SAVE IMAGE
focus
xd type --delay 30 "A"
xd type --delay 30 "é"
xd keydown Alt_L
xd key --delay 30 KP_2 KP_2 KP_5
xd keyup Alt_L
xd key --delay 30 Left Left
xd type --delay 30 "b"
xd key ctrl+t
wait_for_picture "$WORK/keys.png"

xd key ctrl+Pause
wait_for_picture "$WORK/break.png"
running || fail "the editor did not wait for a key after the break"
xd key Return
wait_tarvik
[[ $EXIT_CODE == 1 ]] || fail "the end on a break gave exit code $EXIT_CODE"
echo "window keys: ok"
