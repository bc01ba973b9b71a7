#!/usr/bin/env bash
# Unsaved work is kept however it is left: NEW, LOAD IMAGE or LOAD PALETTE
# over it, or the run's end: EXIT, the close button, SIGTERM, SIGHUP, an
# error report, Ctrl-Break. Each way is tried with the work unsaved and with
# it saved: a pair is kept in the recovery folder exactly when the work was
# unsaved, the standard error names it with the command that opens it, and
# that command then shows the very screen seen before the work was left. The
# exit code tells an error or a break from the rest.
source "$(dirname "${BASH_SOURCE[0]}")/window_lib.bash"
[[ -x $CLOSE_WINDOW ]] || fail "$CLOSE_WINDOW is not built"

source "$(dirname "${BASH_SOURCE[0]}")/kept_work_lib.bash"
start_display

# What a LOAD over the work opens: a blank image and the start's palette.
prepare_drive() {
  printf 'type OTHER\nkey Enter\nmove 420 244\ndown\npass\nup\npass\n' >"$DRIVE/save.script"
  (cd "$DRIVE" && "$REPLAY" save.script >/dev/null) || fail "the image to load could not be made"
  rm "$DRIVE/save.script"
  printf '%d\r\n' 0 1 2 3 4 5 20 7 56 57 58 59 60 61 62 63 >"$DRIVE/OTHER"
}

end_by() {  # new|loadimage|loadpalette|exit|close|TERM|HUP|error|break
  case $1 in
    new | loadimage | loadpalette)
      case $1 in
        new) click_at 400 160 ;;
        loadimage) answer_prompt 420 271 other ;;
        loadpalette) answer_prompt 430 215 other ;;
      esac
      # The work is left once the screen shows what replaced it.
      wait_for_title "$2"
      "$CLOSE_WINDOW" "$WID" || fail "the close request could not be sent"
      ;;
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

# The way, unsaved or saved, the exit code expected, and for unsaved work
# the pairs the run leaves (a LOAD keeps the work it left, and the work it
# made, whose other half is still unsaved).
cases=(
  "new unsaved 0 1" "new saved 0"
  "loadimage unsaved 0 2" "loadimage saved 0"
  "loadpalette unsaved 0 2" "loadpalette saved 0"
  "exit unsaved 0" "exit saved 0"
  "close unsaved 0" "close saved 0"
  "TERM unsaved 0" "TERM saved 0"
  "HUP unsaved 0" "HUP saved 0"
  "error unsaved 1" "error saved 1"
  "break unsaved 1" "break saved 1"
)
for row in "${cases[@]}"; do
  read -r end work code pairs <<<"$row"
  what="$end with the work $work"
  export XDG_STATE_HOME=$WORK/state-$end-$work
  rm -rf "$DRIVE" && mkdir -p "$DRIVE"
  prepare_drive
  drive_before=$(ls -A "$DRIVE")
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
  case $end:$work in
    new:*) replaced="Tarvik" ;;
    loadimage:unsaved) replaced="OTHER.TVK * - Tarvik" ;;
    loadimage:saved) replaced="OTHER.TVK - Tarvik" ;;
    loadpalette:unsaved) replaced="* - Tarvik" ;;
    loadpalette:saved) replaced="FACE.TVK - Tarvik" ;;
  esac
  end_by "$end" "$replaced"
  [[ $EXIT_CODE == "$code" ]] ||
    fail "$what: exit code $EXIT_CODE, expected $code (the run wrote: $(cat "$WORK/stdout.txt" "$WORK/stderr.txt"))"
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
  ((${#images[@]} == ${pairs:-1})) || fail "$what: ${#images[@]} pairs kept: ${images[*]}"
  # The line naming the work left, and the command that opens it.
  case $end in
    new) said="the work NEW left is kept in" ;;
    loadimage) said="the work LOAD IMAGE left is kept in" ;;
    loadpalette) said="the work LOAD PALETTE left is kept in" ;;
    *) said="unsaved work is kept in" ;;
  esac
  line=$(grep -F "tarvik: $said " "$WORK/stderr.txt") || fail "$what: the standard error holds: $(cat "$WORK/stderr.txt")"
  [[ $line =~ kept\ in\ (.*)\ with\ its\ palette\ (.*)\ \((tarvik --recover[ 0-9]*)\ opens\ it\)$ ]] ||
    fail "$what: the line is $line"
  image=${BASH_REMATCH[1]} palette=${BASH_REMATCH[2]} command=${BASH_REMATCH[3]}
  [[ " ${images[*]} " == *" $image "* && $palette == "${image%.tvk}.pal" && -f $palette ]] ||
    fail "$what: the line names no kept pair: $line"
  [[ $(ls -A "$DRIVE") == "$drive_before" ]] || fail "$what: the user's folder changed: $(ls -A "$DRIVE")"

  read -ra recover_options <<<"${command#tarvik }"
  start_in_drive "${recover_options[@]}"
  move_to "$POINTER_X" "$POINTER_Y"
  wait_for_picture "$WORK/before.png"
  "$CLOSE_WINDOW" "$WID"
  wait_tarvik
  [[ $EXIT_CODE == 0 ]] || fail "$what: the recovered run gave exit code $EXIT_CODE"
  [[ $(kept_images) == "$(printf '%s\n' "${images[@]}")" ]] ||
    fail "$what: the recovered run changed the kept work: $(kept_images)"
  echo "$what: kept, recovered with $command"
done
echo "window kept work: ok"
