#!/usr/bin/env bash
# Keys typed ahead of a prompt: the window keeps 15 of them, as the PC
# keyboard buffer did, and rings the bell for every key beyond. The keys are
# typed while the editor is in its main loop, which reads no keys; the click
# on SAVE IMAGE then opens the prompt that takes what was kept. The bell is
# heard through SDL's disk audio driver: the file it writes to appears only
# once the bell has rung.
source "$(dirname "${BASH_SOURCE[0]}")/window_lib.bash"

KEPT=abcdefghijklmno  # 15 keys
DROPPED=pqrst         # 5 more

# The scripted host's picture of the prompt holding the 15 kept keys.
cat >"$WORK/kept.script" <<SCRIPT
move 420 244
down
pass
type $KEPT
screenshot kept.png
SCRIPT
(cd "$WORK" && "$REPLAY" --console kept.script >/dev/null)

export TARVIK_AUDIO_DRIVER=disk

# Types $1 ahead of the prompt, then opens it and waits until it shows the
# 15 kept keys; the bell's file is $WORK/$2.
type_ahead() {
  export SDL_DISKAUDIOFILE=$WORK/$2
  start_tarvik /dev/null
  move_to 420 244
  focus
  xd type --delay 20 "$1"
  xd click 1  # SAVE IMAGE
  wait_for_picture "$WORK/kept.png"
}

# Whether the bell's file $1 holds a sound: any byte not zero.
rang() { [[ -s $WORK/$1 && -n $(tr -d '\000' <"$WORK/$1" | head -c 1 | od -An -tx1) ]]; }

start_display

# Exactly 15 keys: all kept, no bell.
type_ahead "$KEPT" bell15.raw
[[ ! -e $WORK/bell15.raw ]] || fail "15 keys typed ahead rang the bell"
kill "$TARVIK_PID"
wait "$TARVIK_PID" 2>/dev/null || true
TARVIK_PID=

# 20 keys: the same 15 kept (the picture), the other 5 dropped with the bell.
type_ahead "$KEPT$DROPPED" bell20.raw
for _ in $(seq 100); do
  rang bell20.raw && break
  sleep 0.05
done
rang bell20.raw || fail "20 keys typed ahead did not ring the bell"
echo "window type-ahead: ok"
