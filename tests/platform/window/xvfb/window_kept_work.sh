#!/usr/bin/env bash
# Unsaved work is kept however the run ends: EXIT, the close button, SIGTERM,
# SIGHUP, an error report, Ctrl-Break. Each end is tried with the work
# unsaved and with it saved: a pair is kept in the recovery folder exactly
# when the work was unsaved, and --recover then shows the very screen seen
# before the end. The exit code tells an error or a break from the rest.
source "$(dirname "${BASH_SOURCE[0]}")/window_lib.bash"
[[ -x $CLOSE_WINDOW ]] || fail "$CLOSE_WINDOW is not built"

source "$(dirname "${BASH_SOURCE[0]}")/kept_work_lib.bash"
start_display

end_by() {  # exit|close|TERM|HUP|error|break
  case $1 in
    exit) click_at 300 160 ;;
    close) "$CLOSE_WINDOW" "$WID" || fail "the close request could not be sent" ;;
    TERM | HUP) kill -s "$1" "$TARVIK_PID" ;;
    error) answer_prompt 420 271 nosuch ;;  # LOAD IMAGE of a file that is not there
    break)
      click_at 420 244  # SAVE IMAGE
      focus
      xd key ctrl+Pause
      ;;
  esac
  # The standard output is a file, so a report ends the run without the
  # wait for a key.
  wait_tarvik
}

# end, unsaved or saved, the exit code expected.
cases=(
  "exit unsaved 0" "exit saved 0"
  "close unsaved 0" "close saved 0"
  "TERM unsaved 0" "TERM saved 0"
  "HUP unsaved 0" "HUP saved 0"
  "error unsaved 1" "error saved 1"
  "break unsaved 1" "break saved 1"
)
for row in "${cases[@]}"; do
  read -r end work code <<<"$row"
  what="$end with the work $work"
  export XDG_STATE_HOME=$WORK/state-$end-$work
  rm -rf "$DRIVE" && mkdir -p "$DRIVE"
  start_in_drive
  wait_for_title Tarvik
  paint_work
  wait_for_title "* - Tarvik"
  if [[ $work == saved ]]; then
    answer_prompt 420 244 face  # SAVE IMAGE
    answer_prompt 430 187 face  # SAVE PALETTE
    wait_for_title "FACE.TVK - Tarvik"
    # The copy kept while the work was unsaved goes once it is saved.
    for i in $(seq 60); do [[ -z $(kept_images) ]] && break; sleep 0.05; done
  else
    # A copy is kept while the run goes on, within about a second.
    for i in $(seq 60); do [[ -n $(kept_images) ]] && break; sleep 0.05; done
    [[ -n $(kept_images) ]] || fail "$what: no copy was kept during the run"
  fi
  # The picture is sampled once every event sent has been handled (a round
  # trip of presses on the strip, back to attribute 0).
  handled_in_main_loop 0 1
  move_to "$POINTER_X" "$POINTER_Y"
  sample_window "$WORK/before.png"
  end_by "$end"
  [[ $EXIT_CODE == "$code" ]] || fail "$what: exit code $EXIT_CODE, expected $code"
  case $end in
    error) expected_report="File not found" ;;
    break) expected_report="*Break*" ;;
    *) expected_report="" ;;
  esac
  if [[ -z $expected_report ]]; then
    [[ ! -s $WORK/stdout.txt ]] || fail "$what: the run wrote $(cat "$WORK/stdout.txt")"
  else
    [[ $(tr -d '\r\n' <"$WORK/stdout.txt") == "$expected_report"* ]] ||
      fail "$what: the report is $(cat "$WORK/stdout.txt")"
  fi
  mapfile -t images < <(kept_images)
  if [[ $work == saved ]]; then
    ((${#images[@]} == 0)) || fail "$what: a pair was kept: ${images[*]}"
    [[ ! -s $WORK/stderr.txt ]] || fail "$what: the standard error holds: $(cat "$WORK/stderr.txt")"
    continue
  fi
  ((${#images[@]} == 1)) || fail "$what: ${#images[@]} pairs kept: ${images[*]}"
  image=${images[0]} palette=${images[0]%.tvk}.pal
  [[ -f $palette ]] || fail "$what: no palette beside $image"
  grep -qF "unsaved work is kept in $image with its palette $palette" "$WORK/stderr.txt" ||
    fail "$what: the standard error holds: $(cat "$WORK/stderr.txt")"
  [[ -z $(ls -A "$DRIVE") ]] || fail "$what: the user's folder changed: $(ls -A "$DRIVE")"

  start_in_drive --recover
  move_to "$POINTER_X" "$POINTER_Y"
  wait_for_picture "$WORK/before.png"
  "$CLOSE_WINDOW" "$WID"
  wait_tarvik
  [[ $EXIT_CODE == 0 ]] || fail "$what: the recovered run gave exit code $EXIT_CODE"
  [[ $(kept_images) == "$image" ]] || fail "$what: the recovered run changed the kept work: $(kept_images)"
  echo "$what: kept, recovered"
done
echo "window kept work: ok"
