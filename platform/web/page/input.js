// The input handed to the editor: the mouse, touch and pen on its screen,
// the keys while the screen or the hidden field that brings up a device's
// keyboard has the focus (on-screen keyboards too), and the panel's Undo
// and Redo.
import { callEditor } from './editor_calls.js';
import { watchFingers } from './fingers.js';
import { wake } from './run.js';
import { pinchView, toggleZoom } from './view.js';

// The hidden field's text and the caret's place in it: Backspace on an
// on-screen keyboard deletes only where there is something to delete, and a
// keyboard that moves the caret (a swipe on its space bar) moves it from
// the middle, either way.
const FIELD_TEXT = '    ';
const FIELD_CARET = 2;
// On-screen keyboards send text and edits rather than key presses: each
// character typed is a press of that character, and the edits are the
// keys that make them.
const EDITS = {
  insertLineBreak: ['Enter', 'Enter'], insertParagraph: ['Enter', 'Enter'],
  deleteContentBackward: ['Backspace', 'Backspace'], deleteContentForward: ['Delete', 'Delete'],
};

const canvas = document.getElementById('screen');
const keys = document.getElementById('keys');
const undoButton = document.getElementById('undo');
const redoButton = document.getElementById('redo');
const undoOn = document.getElementById('undo-on');

// The flags of tarvik_key_down: bit i for the i-th modifier the module
// names, as the browser names it.
let modifierNames = null;
function modifierFlags(module, event) {
  modifierNames ??= module.UTF8ToString(module._tarvik_modifier_names()).split(' ');
  return modifierNames.reduce((flags, name, bit) => (event.getModifierState(name) ? flags | (1 << bit) : flags), 0);
}

function clearField() {
  keys.value = FIELD_TEXT;
  keys.setSelectionRange(FIELD_CARET, FIELD_CARET);
}

function takeKeys() {
  keys.focus({ preventScroll: true });
  clearField();
}

// The field that brings up a device's keyboard has the focus while the
// editor waits for a key, if the editor's screen had it.
export function wantKeys(run, wanted) {
  run.wantsKeys = wanted;
  if (wanted && document.activeElement === canvas) takeKeys();
  if (!wanted && document.activeElement === keys) canvas.focus({ preventScroll: true });
}

// The panel's setting as the editor's, once its module is there (a
// checkbox the browser kept unchecked).
export function matchUndoSetting(module) {
  module._tarvik_set_undo(undoOn.checked ? 1 : 0);
  undoButton.disabled = redoButton.disabled = !undoOn.checked;
}

function takePointer(run, bell) {
  function pointer(event) {
    if (!run.module) return;
    const box = canvas.getBoundingClientRect();
    const x = event.clientX - box.left;
    const y = event.clientY - box.top;
    run.module._tarvik_pointer(x, y, box.width, box.height, event.buttons);
    wake(run);
  }

  // A finger or a pen arrives where it presses, as a mouse moves there first.
  function arrive(event) {
    pointer({ clientX: event.clientX, clientY: event.clientY, buttons: 0 });
    pointer(event);
  }
  // Fingers press once they are known not to pinch or double-tap.
  const fingers = watchFingers(run, {
    press(readings) {
      if (readings[0].buttons) arrive(readings[0]);
      else pointer(readings[0]);
      readings.slice(1).forEach(pointer);
    },
    pinch: pinchView(run),
    doubleTap: (at) => toggleZoom(run, at),
  });
  const isFinger = (event) => event.pointerType === 'touch';

  canvas.addEventListener('pointerdown', (event) => {
    if (run.wantsKeys) takeKeys();  // a tap brings the device's keyboard back
    else canvas.focus({ preventScroll: true });
    bell.allow();
    try {
      canvas.setPointerCapture(event.pointerId);  // the pointer is followed off the canvas while held
    } catch {
      // a pointer the browser no longer knows: nothing to follow
    }
    if (isFinger(event)) fingers.down(event);
    else if (event.pointerType === 'pen') arrive(event);
    else pointer(event);
    event.preventDefault();
  });
  // A fast drag is reported once a frame; the positions in between still
  // count, so that the drag paints every cell it crosses.
  canvas.addEventListener('pointermove', (event) => {
    const coalesced = event.getCoalescedEvents ? event.getCoalescedEvents() : [];
    const positions = coalesced.length ? coalesced : [event];
    if (isFinger(event)) fingers.move(event, positions);
    else positions.forEach(pointer);
  });
  canvas.addEventListener('pointerup', (event) => (isFinger(event) ? fingers.up(event) : pointer(event)));
  canvas.addEventListener('pointercancel', (event) => {
    if (isFinger(event)) fingers.cancel(event);
    else pointer({ clientX: event.clientX, clientY: event.clientY, buttons: 0 });
  });
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());
}

function takeKeyboard(run, bell) {
  // Keys reach the editor only while the canvas or the hidden field has the
  // focus. Tab is the page's: it moves between the editor and the panel.
  function keyDown(event) {
    const module = run.module;
    if (!module || (event.key === 'Tab' && !event.ctrlKey && !event.altKey)) return;
    bell.allow();
    const taken = callEditor(module, 'tarvik_key_down', [event.key, event.code], [modifierFlags(module, event)]);
    if (taken) {
      event.preventDefault();
      wake(run);
    }
  }
  function keyUp(event) {
    if (!run.module) return;
    callEditor(run.module, 'tarvik_key_up', [event.code]);
    wake(run);
  }
  canvas.addEventListener('keydown', keyDown);
  canvas.addEventListener('keyup', keyUp);

  function pressKeys(presses) {
    if (!run.module) return;
    bell.allow();
    for (const [key, code] of presses) callEditor(run.module, 'tarvik_key_down', [key, code], [0]);
    wake(run);
  }
  const typed = (text) => pressKeys([...(text || '')].map((character) => [character, '']));
  let pressedInField = false;  // the field's key press went to the editor as a key
  keys.addEventListener('keydown', (event) => {
    pressedInField = false;
    // A press that only says "composing" comes again as text.
    if (event.isComposing || event.key === 'Process' || event.key === 'Unidentified' || event.key === 'Dead') return;
    keyDown(event);
    pressedInField = event.defaultPrevented;
  });
  keys.addEventListener('keyup', (event) => {
    pressedInField = false;
    keyUp(event);
  });
  keys.addEventListener('beforeinput', (event) => {
    if (event.inputType === 'insertCompositionText') return;  // taken at its end
    if (event.cancelable) event.preventDefault();
    const pressed = pressedInField;
    pressedInField = false;
    if (pressed) return;
    if (event.inputType === 'insertText' || event.inputType === 'insertReplacementText') typed(event.data);
    else if (EDITS[event.inputType]) pressKeys([EDITS[event.inputType]]);
  });
  let composing = false;
  keys.addEventListener('compositionstart', () => { composing = true; });
  keys.addEventListener('compositionend', (event) => {
    composing = false;
    typed(event.data);
    clearField();
  });
  keys.addEventListener('input', (event) => {
    if (!event.isComposing) clearField();
  });
  // The caret moved by the keyboard: as many arrow presses.
  document.addEventListener('selectionchange', () => {
    if (document.activeElement !== keys || composing) return;
    const moved = keys.selectionEnd - FIELD_CARET;
    if (keys.selectionStart !== keys.selectionEnd || keys.value !== FIELD_TEXT) {
      clearField();
      return;
    }
    if (moved === 0) return;
    const arrow = moved < 0 ? ['ArrowLeft', 'ArrowLeft'] : ['ArrowRight', 'ArrowRight'];
    pressKeys(Array(Math.abs(moved)).fill(arrow));
    clearField();
  });
  // Enter as some on-screen keyboards give it: the field's form is sent.
  document.getElementById('keys-form').addEventListener('submit', (event) => {
    event.preventDefault();
    if (!pressedInField) pressKeys([['Enter', 'Enter']]);
  });
}

// The panel's Undo and Redo: as the keys, for touch and for those who do
// not know them. Off, the keys are typed ahead as any other.
function offerUndo(run) {
  function historyStep(redo) {
    if (!run.module) return;
    if (run.module._tarvik_history_step(redo ? 1 : 0)) wake(run);
    canvas.focus();  // keys go on to the editor without a click on its screen
  }
  undoButton.addEventListener('click', () => historyStep(false));
  redoButton.addEventListener('click', () => historyStep(true));
  undoOn.addEventListener('change', () => {
    undoButton.disabled = redoButton.disabled = !undoOn.checked;
    if (run.module) run.module._tarvik_set_undo(undoOn.checked ? 1 : 0);
    canvas.focus();
  });
}

export function takeInput(run, bell) {
  takePointer(run, bell);
  takeKeyboard(run, bell);
  offerUndo(run);
}
