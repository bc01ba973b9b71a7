# Shared by the tests of kept work: the editor started in a drive folder,
# work painted, prompts answered, the title and the kept pairs watched.
# Sourced after window_lib.bash.

DRIVE=$WORK/drive
mkdir -p "$DRIVE"
POINTER_X=600 POINTER_Y=60  # where the pointer rests for each screenshot

# Starts the editor in the drive folder with the arguments given.
start_in_drive() {
  (cd "$DRIVE" && exec env SDL_AUDIODRIVER=dummy "$TARVIK" "$@" >"$WORK/stdout.txt" 2>"$WORK/stderr.txt") &
  TARVIK_PID=$!
  find_window
}

# The window as the picture's 640 by 350 points, into $1.
sample_window() {
  shoot
  sample_picture "$WORK/shot.png" 640x350 "$1"
}

# Work that shows on the screen and in the palette: attribute 3 stepped up
# twice (magenta) paints two cells; attribute 0, the one selected at start,
# is selected again, so that only the picture and the colours differ from a
# fresh start.
paint_work() {
  click_at "$(box_x 3)" "$BOX_Y"
  click_at 498 132
  click_at 498 132
  click_at "$(cell_x 2)" "$(cell_y 3)"
  click_at "$(cell_x 19)" "$(cell_y 0)"
  click_at "$(box_x 0)" "$BOX_Y"
  move_to "$POINTER_X" "$POINTER_Y"
  wait_for_colour "$(cell_x 19)" "$(cell_y 0)" "$(rgb_of_value 5)"
}

answer_prompt() {  # button x, y, the name
  click_at "$1" "$2"
  focus
  xd type --delay 20 "$3"
  xd key Return
}

# Waits until the title is $1.
wait_for_title() {
  local i
  for i in $(seq 100); do
    [[ $(xd getwindowname "$WID") == "$1" ]] && return 0
    sleep 0.05
  done
  fail "the title is \"$(xd getwindowname "$WID")\", not \"$1\""
}

kept_images() { find "$XDG_STATE_HOME" -name 'recovered-*.tvk' 2>/dev/null | sort; }

