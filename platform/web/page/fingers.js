// Fingers on the editor's screen: one finger presses as the mouse does, two
// pinch to zoom the view and move to pan it, and a double tap zooms onto the
// tapped place or shows the whole screen again. Which one a touch is, is
// known only a little after it begins, so a finger's press is held back
// until then, its positions kept: the editor gets them all, in order, once
// the touch is known to be a press, and never gets the touches of a pinch
// or a double tap.
//   A press is given once it has moved for HOLD ms, or stayed still for
//   TAP_TIME ms; a tap (lifted sooner, moved less than SLOP) waits
//   DOUBLE_TAP_TIME more for a second tap near it. A second finger that
//   comes while the first is held back makes a pinch of both; one that
//   comes later ends the first finger's press where it is, and pinches.

const HOLD = 80;
const TAP_TIME = 250;
const SLOP = 10;            // CSS pixels
const DOUBLE_TAP_TIME = 250;
// CSS pixels between the two taps: less than a cell of a view zoomed for a
// finger, so that taps on two cells are two presses.
const DOUBLE_TAP_SLOP = 20;

const distance = (a, b) => Math.hypot(a[0] - b[0], a[1] - b[1]);
const middle = (a, b) => [(a[0] + b[0]) / 2, (a[1] + b[1]) / 2];

// press(readings) hands the editor a press's readings ({clientX, clientY,
// buttons}), the first of them the finger's arrival; pinch.begin(middle,
// span) and pinch.move(middle, span) follow the two fingers of a pinch (the
// point between them and how far apart they are); doubleTap(at) answers a
// double tap.
export function watchFingers(run, { press, pinch, doubleTap }) {
  const touching = new Map();  // pointerId: [x, y], every finger down
  let state = 'none';          // 'held', 'pressing' (given to the editor), 'pinching'
  let held = null;             // the touch held back: {id, readings, began, at, moved, timer}
  let tap = null;              // a tap that may be the first of a double tap: {readings, at, timer}
  let pair = null;             // the two fingers of a pinch: [id, id]

  const holding = () => { run.held = Boolean(held || tap); };
  const reading = (event, buttons) => ({ clientX: event.clientX, clientY: event.clientY, buttons });

  function giveTap() {
    if (!tap) return;
    clearTimeout(tap.timer);
    const { readings } = tap;
    tap = null;
    holding();
    press(readings);
  }

  // The held touch is a press: the tap before it first, then all it did.
  function giveHeld() {
    giveTap();
    clearTimeout(held.timer);
    const { readings } = held;
    held = null;
    state = 'pressing';
    press(readings);
    holding();
  }

  function beginPinch() {
    if (held) clearTimeout(held.timer);
    held = null;
    pair = [...touching.keys()].slice(0, 2);
    state = 'pinching';
    holding();
    const [a, b] = pair.map((id) => touching.get(id));
    pinch.begin(middle(a, b), distance(a, b));
  }

  function down(event) {
    const at = [event.clientX, event.clientY];
    touching.set(event.pointerId, at);
    if (state === 'pinching') return;
    if (state === 'pressing' || state === 'held') {
      if (state === 'pressing') {
        const [last] = [...touching.entries()].filter(([id]) => id !== event.pointerId).map(([, place]) => place);
        if (last) press([{ clientX: last[0], clientY: last[1], buttons: 0 }]);  // the first finger's press ends there
      }
      giveTap();  // a tap before a pinch was one
      beginPinch();
      return;
    }
    if (tap && distance(tap.at, at) > DOUBLE_TAP_SLOP) giveTap();
    if (tap) clearTimeout(tap.timer);  // the second touch decides
    held = { id: event.pointerId, readings: [reading(event, 1)], began: event.timeStamp, at, moved: false };
    held.timer = setTimeout(() => {
      if (!held) return;
      if (held.moved) giveHeld();
      else held.timer = setTimeout(() => held && giveHeld(), TAP_TIME - HOLD);
    }, HOLD);
    state = 'held';
    holding();
  }

  function move(event, positions) {
    if (!touching.has(event.pointerId)) return;
    const at = [event.clientX, event.clientY];
    touching.set(event.pointerId, at);
    if (state === 'held' && held.id === event.pointerId) {
      held.readings.push(...positions.map((position) => reading(position, 1)));
      if (distance(held.at, at) > SLOP) held.moved = true;
      if (held.moved && event.timeStamp - held.began >= HOLD) giveHeld();
    } else if (state === 'pressing') {
      press(positions.map((position) => reading(position, 1)));
    } else if (state === 'pinching' && pair.includes(event.pointerId)) {
      const other = touching.get(pair[0] === event.pointerId ? pair[1] : pair[0]);
      if (other) pinch.move(middle(at, other), distance(at, other));
    }
  }

  function up(event, cancelled = false) {
    if (!touching.delete(event.pointerId)) return;
    if (state === 'held' && held.id === event.pointerId) {
      clearTimeout(held.timer);
      const quick = !held.moved && event.timeStamp - held.began <= TAP_TIME;
      held.readings.push(reading(event, 0));
      if (cancelled) {
        held = null;  // the browser took the touch: nothing was pressed
        giveTap();
      } else if (quick && tap) {
        clearTimeout(tap.timer);
        tap = held = null;
        doubleTap([event.clientX, event.clientY]);
      } else if (quick) {
        tap = { readings: held.readings, at: held.at };
        held = null;
        tap.timer = setTimeout(giveTap, DOUBLE_TAP_TIME);
      } else {
        giveHeld();
      }
      state = 'none';
    } else if (state === 'pressing') {
      press([reading(event, 0)]);
      state = 'none';
    } else if (state === 'pinching' && touching.size === 0) {
      state = 'none';  // one finger left of a pinch does not paint
    }
    if (state === 'held' && !held) state = 'none';
    holding();
  }

  return { down, move, up, cancel: (event) => up(event, true) };
}
