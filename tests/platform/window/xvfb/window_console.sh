#!/usr/bin/env bash
# An error report in the window program: drawn in the window at the text
# cursor with a wait for a key when the standard output counts as the
# console (a device, a socket, a terminal); into the file or the pipe, with no
# wait, when it is redirected.
source "$(dirname "${BASH_SOURCE[0]}")/window_lib.bash"

start_display

# Enter at once at "Save image as:": "Bad file name or number".
cat >"$WORK/empty-name.script" <<'SCRIPT'
move 420 244
down
pass
key Enter
screenshot replay.png
SCRIPT
(cd "$WORK" && "$REPLAY" --console empty-name.script >/dev/null)
(cd "$WORK" && "$REPLAY" empty-name.script >"$WORK/replay-report.txt")
[[ -s $WORK/replay-report.txt ]] || fail "the scripted host wrote no report"

save_with_empty_name() {
  click_at 420 244
  focus
  xd key Return
}

# The standard output is a device, not a file or pipe: the window is the
# console; the report and "Hit any key to return to system" are drawn at the
# text cursor, and the program waits.
start_tarvik /dev/null
save_with_empty_name
wait_for_picture "$WORK/replay.png"
running || fail "the editor did not wait for a key after the report"
xd key space
wait_tarvik
[[ $EXIT_CODE == 1 ]] || fail "the end after a key gave exit code $EXIT_CODE"

# The standard output is a socket, as a desktop launcher's journal is: no
# redirection either, so the window shows the report and waits.
(cd "$WORK" && exec perl -MSocket -e '
  socketpair(my $ours, my $theirs, AF_UNIX, SOCK_STREAM, PF_UNSPEC) or die "socketpair: $!";
  my $child = fork // die "fork: $!";
  if ($child == 0) { close $ours; open STDOUT, ">&", $theirs or die; exec @ARGV or die "exec: $!" }
  close $theirs;
  my $got = do { local $/; <$ours> };
  waitpid $child, 0;
  open my $out, ">", "socket.txt" or die; print $out $got;' \
  env SDL_AUDIODRIVER=dummy "$TARVIK" "${READABLE[@]}" 2>"$WORK/stderr.txt") &
TARVIK_PID=$!
find_window
save_with_empty_name
wait_for_picture "$WORK/replay.png"
running || fail "the editor did not wait for a key with a socket for its output"
xd key space
wait_tarvik
[[ -f $WORK/socket.txt && ! -s $WORK/socket.txt ]] || fail "the report went to the socket: $(cat "$WORK/socket.txt")"

# The standard output is a terminal: the report is written there as well.
command -v script >/dev/null || fail "script (util-linux) is missing"
(cd "$WORK" && exec script -q -c "env SDL_AUDIODRIVER=dummy $TARVIK ${READABLE[*]}" "$WORK/typescript" </dev/null >/dev/null) &
TARVIK_PID=$!
find_window
save_with_empty_name
wait_for_picture "$WORK/replay.png"
running || fail "the editor did not wait for a key with a terminal"
xd key Return
wait_tarvik
report=$(tr -d '\r\n' <"$WORK/replay-report.txt")
grep -qF "$report" <(tr -d '\r\n' <"$WORK/typescript") || fail "the report did not reach the terminal"

# Redirected to a file, then to a pipe: the report goes there and the program
# ends at once.
for out in "$WORK/report.txt" "pipe:$WORK/piped.txt"; do
  start_tarvik "$out"
  save_with_empty_name
  wait_tarvik
  [[ $EXIT_CODE == 1 ]] || fail "the end on an error gave exit code $EXIT_CODE"
  file=${out#pipe:}
  cmp "$file" "$WORK/replay-report.txt" || fail "the report in $(basename "$file") is not the error's report"
done
echo "window console: ok"
