#!/usr/bin/env bash
# What the open window costs while nothing happens: under 1 % of one core
# over 10 seconds (also with the button held still on the grid), no thread of
# it waking up (the context switches of all its threads, from /proc), and a
# resident size under 40 MB.
source "$(dirname "${BASH_SOURCE[0]}")/window_lib.bash"

start_display
start_tarvik "$WORK/stdout.txt"
# Attribute 4 picked, so that the held press below shows where it paints;
# the round trip of presses then says that every event sent so far has been
# handled. The pointer rests over the window, on the strip.
click_at "$(box_x 4)" "$BOX_Y"
wait_for_colour 445 65 "$(rgb_of_attribute 4)"
handled_in_main_loop 4

ticks_per_second=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$TARVIK_PID/stat"; }

# CPU time over $1 seconds, in hundredths of a percent of one core.
cpu_share() {
  local before after
  before=$(cpu_ticks)
  sleep "$1"
  after=$(cpu_ticks)
  echo $(((after - before) * 10000 / (ticks_per_second * $1)))
}

# Every time a thread of the editor is woken, it is switched in: the sum of
# the switches of all its threads, voluntary or not.
wake_ups() {
  cat "/proc/$TARVIK_PID"/task/*/status 2>/dev/null |
    awk '/^(non)?voluntary_ctxt_switches:/ {sum += $2} END {print sum}'
}

threads_before=$(ls "/proc/$TARVIK_PID/task" | wc -l)
wakes_before=$(wake_ups)
idle=$(cpu_share 10)
wakes=$(($(wake_ups) - wakes_before))
move_to "$(cell_x 4)" "$(cell_y 4)"
xd mousedown 1
wait_for_colour "$(cell_x 4)" "$(cell_y 4)" "$(rgb_of_attribute 4)"  # the press is taken
held=$(cpu_share 5)
xd mouseup 1
rss_kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$TARVIK_PID/status")
hwm_kb=$(awk '/^VmHWM:/ {print $2}' "/proc/$TARVIK_PID/status")
printf 'idle CPU over 10 s: %d.%02d %% of one core\n' $((idle / 100)) $((idle % 100))
echo "wake-ups over 10 s idle: $wakes, threads: $threads_before"
printf 'button held still for 5 s: %d.%02d %% of one core\n' $((held / 100)) $((held % 100))
echo "resident size: $((rss_kb / 1024)) MB (peak $((hwm_kb / 1024)) MB)"
((idle < 100)) || fail "the idle window used more than 1 % of one core"
# A stray switch (the kernel moving the thread, a late X reply) is no
# timer; a thread that polls, like a sound device's at 11 a second, is.
((wakes <= 5)) || fail "the idle window's threads woke $wakes times in 10 s"
((held < 100)) || fail "the window used more than 1 % of one core with the button held still"
((hwm_kb < 40 * 1024)) || fail "the resident size reached $((hwm_kb / 1024)) MB"

click_at 300 160  # EXIT
wait_tarvik
[[ $EXIT_CODE == 0 ]] || fail "EXIT gave exit code $EXIT_CODE"
echo "window idle: ok"
