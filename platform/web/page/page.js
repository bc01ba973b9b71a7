// The page around the editor: the screen on the canvas, the input events
// handed to the editor (mouse, touch, pen, keys and on-screen keyboards), the
// bell, the layout, the drive list and the offer of a new run.
'use strict';

const SCALE_MODE_KEY = 'tarvik-scale-mode';  // in the browser's storage
const PHASE = { WAITING: 1, END_KEY: 2, ENDED: 3 };
const RUN_SCRIPT_NAME = 'tarvik-run.replay';
// The modifier flags of tarvik_key_down.
const CTRL = 1, ALT = 2, SHIFT = 4, META = 8, ALT_GRAPH = 16, NUM_LOCK = 32;
// The hidden field's text and the caret's place in it: Backspace on an
// on-screen keyboard deletes only where there is something to delete, and a
// keyboard that moves the caret (a swipe on its space bar) moves it from
// the middle, either way.
const FIELD_TEXT = '    ';
const FIELD_CARET = 2;

// What a test or a benchmark may watch.
window.tarvik = {
  module: null,
  phase: 0,
  wantsKeys: false,   // the editor waits for a key
  idle: false,        // the editor is suspended with nothing handed to it
  firstFrameAt: null, // performance.now() when the first frame was drawn
  drive: null,
  passes() { return this.module ? this.module._tarvik_passes() : 0; },
  // Where the picture is on the page, in CSS pixels: left, top, width, height.
  pictureBox() {
    const canvas = document.getElementById('screen');
    const box = canvas.getBoundingClientRect();
    const [x, y, w, h] = new Int32Array(this.module.HEAPU8.buffer, this.module._tarvik_picture_area(), 4);
    const across = box.width / canvas.width, down = box.height / canvas.height;
    return { left: box.left + x * across, top: box.top + y * down, width: w * across, height: h * down };
  },
  // Resolves when the editor next waits (for input, for the key at the end,
  // or for a new run).
  nextWait() { return new Promise((resolve) => this.waiters.push(resolve)); },
  waiters: [],
};

// Calls a function of the editor with strings. The editor may be suspended
// meanwhile (ccall would then wait for it to finish), so the strings are
// given in memory of their own.
function callEditor(module, name, strings, numbers = []) {
  const pointers = strings.map((text) => {
    const size = module.lengthBytesUTF8(text) + 1;
    const at = module._malloc(size);
    module.stringToUTF8(text, at, size);
    return at;
  });
  try {
    return module[`_${name}`](...pointers, ...numbers);
  } finally {
    pointers.forEach((at) => module._free(at));
  }
}

function startTarvik() {
  const canvas = document.getElementById('screen');
  const stage = document.getElementById('stage');
  const frame = document.getElementById('frame');
  const keys = document.getElementById('keys');
  const said = document.getElementById('said');
  const restart = document.getElementById('restart');
  const scaleMode = document.getElementById('scale-mode');
  const downloadRun = document.getElementById('download-run');
  const context = canvas.getContext('2d', { alpha: false });
  const drive = new Drive(document.getElementById('files'), document.getElementById('drive-message'));
  const bell = new Bell();
  let shown = null;
  let module = null;
  tarvik.drive = drive;

  // The editor is woken after an event only while it runs; at the end it
  // waits for the restart alone.
  function wake() {
    if (tarvik.phase === PHASE.ENDED) return;
    tarvik.idle = false;
    module.wakeEditor();
  }

  const pageSide = {
    draw(heap, at, width, height, x, y, w, h) {
      if (!shown || shown.data.buffer !== heap.buffer || shown.data.byteOffset !== at || shown.width !== width ||
          shown.height !== height) {
        shown = new ImageData(new Uint8ClampedArray(heap.buffer, at, width * height * 4), width, height);
      }
      context.putImageData(shown, 0, 0, x, y, w, h);
      if (tarvik.firstFrameAt === null) tarvik.firstFrameAt = performance.now();
    },
    setBorder(red, green, blue) { frame.style.backgroundColor = `rgb(${red}, ${green}, ${blue})`; },
    showPointer(visible) { canvas.style.cursor = visible ? 'default' : 'none'; },
    ringBell() { bell.ring(); },
    keepDrive() { drive.keep(); },
    runPhase(phase) {
      tarvik.phase = phase;
      if (downloadRun.disabled) downloadRun.disabled = false;  // the run is recorded from its start
      tarvik.idle = true;
      const ended = phase === PHASE.ENDED;
      const offered = ended && restart.hidden && stage.contains(document.activeElement);
      restart.hidden = !ended;
      if (ended) offerRecovery();
      if (offered) document.getElementById('restart-button').focus();  // the keys go on to the offer
      tarvik.waiters.splice(0).forEach((resolve) => resolve(phase));
    },
    // The field that brings up a device's keyboard has the focus while the
    // editor waits for a key, if the editor's screen had it.
    wantKeys(wanted) {
      tarvik.wantsKeys = wanted;
      if (wanted && document.activeElement === canvas) takeKeys();
      if (!wanted && document.activeElement === keys) canvas.focus({ preventScroll: true });
    },
    say(words) { said.textContent = words; },
  };

  function takeKeys() {
    keys.focus({ preventScroll: true });
    clearField();
  }
  function clearField() {
    keys.value = FIELD_TEXT;
    keys.setSelectionRange(FIELD_CARET, FIELD_CARET);
  }

  // The panel beside the stage where that leaves the picture nine tenths of
  // its size, below it where a portrait screen leaves room, and otherwise
  // behind a button on a bar along the longer spare side.
  const body = document.body;
  const aside = document.getElementById('drive');
  const driveToggle = document.getElementById('drive-toggle');
  function arrange() {
    const width = document.documentElement.clientWidth, height = document.documentElement.clientHeight;
    const em = parseFloat(getComputedStyle(body).fontSize);
    const largest = Math.min(width, (height * 4) / 3);  // the picture's width with the whole viewport
    let layout = 'drawer';
    if (width - 21 * em >= 0.9 * largest) layout = 'beside';
    else if (height - (width * 3) / 4 >= 10 * em) layout = 'below';
    if (body.dataset.layout !== layout) {
      body.dataset.layout = layout;
      showDrive(layout !== 'drawer');
    }
    body.dataset.bar = width - (height * 4) / 3 >= height - (width * 3) / 4 ? 'beside' : 'below';
  }
  function showDrive(open) {
    aside.hidden = !open;
    driveToggle.setAttribute('aria-expanded', String(open));
  }
  driveToggle.addEventListener('click', () => {
    showDrive(true);
    document.getElementById('drive-close').focus();
  });
  document.getElementById('drive-close').addEventListener('click', () => {
    showDrive(false);
    driveToggle.focus();
  });
  aside.addEventListener('keydown', (event) => {
    if (event.key !== 'Escape' || body.dataset.layout !== 'drawer') return;
    showDrive(false);
    driveToggle.focus();
  });
  arrange();
  window.addEventListener('resize', arrange);

  // The canvas fills the stage, a canvas pixel to a device pixel; the editor
  // scales the picture into it by the mode chosen.
  function fit() {
    if (!module) return;
    const ratio = window.devicePixelRatio || 1;
    const width = Math.max(1, Math.round(stage.clientWidth * ratio));
    const height = Math.max(1, Math.round(stage.clientHeight * ratio));
    if (canvas.width !== width) canvas.width = width;  // either clears the canvas, which the fit draws again
    if (canvas.height !== height) canvas.height = height;
    canvas.style.width = `${width / ratio}px`;
    canvas.style.height = `${height / ratio}px`;
    const taken = module.UTF8ToString(callEditor(module, 'tarvik_fit_stage', [scaleMode.value], [width, height]));
    if (scaleMode.value !== taken) scaleMode.value = taken;
  }

  // The mode chosen stays with the browser; without its storage, for the page's life.
  try {
    scaleMode.value = localStorage.getItem(SCALE_MODE_KEY) || 'sharp';
  } catch {
    scaleMode.value = 'sharp';
  }
  if (!scaleMode.value) scaleMode.value = 'sharp';  // a stored name the list no longer has
  scaleMode.addEventListener('change', () => {
    try {
      localStorage.setItem(SCALE_MODE_KEY, scaleMode.value);
    } catch {
      // kept for this page only
    }
    fit();
    canvas.focus();
  });

  function pointer(event) {
    if (!module) return;
    const box = canvas.getBoundingClientRect();
    const x = event.clientX - box.left;
    const y = event.clientY - box.top;
    module._tarvik_pointer(x, y, box.width, box.height, event.buttons);
    wake();
  }

  canvas.addEventListener('pointerdown', (event) => {
    if (tarvik.wantsKeys) takeKeys();  // a tap brings the device's keyboard back
    else canvas.focus({ preventScroll: true });
    bell.allow();
    try {
      canvas.setPointerCapture(event.pointerId);  // the pointer is followed off the canvas while held
    } catch {
      // a pointer the browser no longer knows: nothing to follow
    }
    // A finger or a pen arrives where it presses, as a mouse moves there first.
    if (event.pointerType === 'touch' || event.pointerType === 'pen') {
      pointer({ clientX: event.clientX, clientY: event.clientY, buttons: 0 });
    }
    pointer(event);
    event.preventDefault();
  });
  // A fast drag is reported once a frame; the positions in between still
  // count, so that the drag paints every cell it crosses.
  canvas.addEventListener('pointermove', (event) => {
    const positions = event.getCoalescedEvents ? event.getCoalescedEvents() : [];
    for (const position of positions.length ? positions : [event]) pointer(position);
  });
  canvas.addEventListener('pointerup', pointer);
  canvas.addEventListener('pointercancel', (event) => pointer({ clientX: event.clientX, clientY: event.clientY, buttons: 0 }));
  canvas.addEventListener('contextmenu', (event) => event.preventDefault());

  // Keys reach the editor only while the canvas or the hidden field has the
  // focus. Tab is the page's: it moves between the editor and the panel.
  function keyDown(event) {
    if (!module || (event.key === 'Tab' && !event.ctrlKey && !event.altKey)) return;
    bell.allow();
    const modifiers = (event.ctrlKey ? CTRL : 0) | (event.altKey ? ALT : 0) | (event.shiftKey ? SHIFT : 0) |
      (event.metaKey ? META : 0) | (event.getModifierState('AltGraph') ? ALT_GRAPH : 0) |
      (event.getModifierState('NumLock') ? NUM_LOCK : 0);
    const taken = callEditor(module, 'tarvik_key_down', [event.key, event.code], [modifiers]);
    if (taken) {
      event.preventDefault();
      wake();
    }
  }
  function keyUp(event) {
    if (!module) return;
    callEditor(module, 'tarvik_key_up', [event.code]);
    wake();
  }
  canvas.addEventListener('keydown', keyDown);
  canvas.addEventListener('keyup', keyUp);

  // On-screen keyboards send text and edits rather than key presses: each
  // character typed is a press of that character, and the edits are the
  // keys that make them.
  function pressKeys(presses) {
    if (!module) return;
    bell.allow();
    for (const [key, code] of presses) callEditor(module, 'tarvik_key_down', [key, code], [0]);
    wake();
  }
  const typed = (text) => pressKeys([...(text || '')].map((character) => [character, '']));
  const EDITS = {
    insertLineBreak: ['Enter', 'Enter'], insertParagraph: ['Enter', 'Enter'],
    deleteContentBackward: ['Backspace', 'Backspace'], deleteContentForward: ['Delete', 'Delete'],
  };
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

  // The panel's Undo and Redo: as the keys, for touch and for those who do
  // not know them. Off, the keys are typed ahead as any other.
  const undoButton = document.getElementById('undo');
  const redoButton = document.getElementById('redo');
  const undoOn = document.getElementById('undo-on');
  function historyStep(redo) {
    if (!module) return;
    if (module._tarvik_history_step(redo ? 1 : 0)) wake();
    canvas.focus();  // keys go on to the editor without a click on its screen
  }
  undoButton.addEventListener('click', () => historyStep(false));
  redoButton.addEventListener('click', () => historyStep(true));
  undoOn.addEventListener('change', () => {
    undoButton.disabled = redoButton.disabled = !undoOn.checked;
    if (module) module._tarvik_set_undo(undoOn.checked ? 1 : 0);
    canvas.focus();
  });

  // After an error end the icon as it was is kept on the drive; the next run
  // may start with it.
  const recover = document.getElementById('recover-button');
  function offerRecovery() { recover.hidden = !module._tarvik_icon_recoverable(); }
  recover.addEventListener('click', () => {
    module._tarvik_recover_in_next_run();
    startAgain();
  });

  document.getElementById('restart-button').addEventListener('click', () => startAgain());
  function startAgain() {
    restart.hidden = true;
    tarvik.phase = 0;
    tarvik.idle = false;
    module.wakeEditor();
    canvas.focus();
  }

  // The script of the run so far (or of the run that has ended), made when
  // asked for. Its bytes are the script's own: typed text is in the PC
  // character set. One link at a time: the last is let go when the next is made.
  let runScriptUrl = null;
  downloadRun.addEventListener('click', () => {
    if (!module) return;
    const at = module._tarvik_run_script();
    const script = module.HEAPU8.slice(at, at + module._tarvik_run_script_length());
    if (runScriptUrl) URL.revokeObjectURL(runScriptUrl);
    runScriptUrl = URL.createObjectURL(new Blob([script], { type: 'text/plain' }));
    const link = document.createElement('a');
    link.href = runScriptUrl;
    link.download = RUN_SCRIPT_NAME;
    link.click();
    canvas.focus();  // keys go on to the editor without a click on its screen, which would press something
  });

  let zipUrl = null;
  document.getElementById('download-zip').addEventListener('click', () => {
    if (!module) return;
    if (zipUrl) URL.revokeObjectURL(zipUrl);
    zipUrl = URL.createObjectURL(drive.zip());
    const link = document.createElement('a');
    link.href = zipUrl;
    link.download = 'tarvik-drive.zip';
    link.click();
  });

  const upload = document.getElementById('upload');
  document.getElementById('add-files').addEventListener('click', () => upload.click());
  upload.addEventListener('change', async () => {
    await drive.addAll(upload.files);
    upload.value = '';
  });
  for (const name of ['dragenter', 'dragover']) {
    aside.addEventListener(name, (event) => {
      event.preventDefault();
      aside.classList.add('dropping');
    });
  }
  aside.addEventListener('dragleave', () => aside.classList.remove('dropping'));
  aside.addEventListener('drop', (event) => {
    event.preventDefault();
    aside.classList.remove('dropping');
    drive.addAll(event.dataTransfer.files);
  });

  // A share link: its files go on the drive before the editor starts, and
  // the first run opens them (the editor's main takes their names); one
  // opened later in this page goes on the drive only.
  const startArguments = [];
  function takeSharedLink() {
    const shared = sharedFiles(location.hash);
    if (!shared) return;
    history.replaceState(null, '', location.pathname + location.search);  // a reload adds nothing again
    if (shared instanceof Error) {
      drive.say(`The link is not opened: ${shared.message}.`);
      return;
    }
    const put = putSharedFiles(drive, shared);
    if (!put) {
      drive.say(`The link is not opened: every name for ${shared.name} holds something else.`);
      return;
    }
    if (!drive.running) startArguments.push(put.image, put.palette);
    drive.say(drive.running ? `${put.note} LOAD IMAGE and LOAD PALETTE open them.` : put.note);
    if (drive.running) drive.keep();
  }
  drive.beforeStart = takeSharedLink;
  window.addEventListener('hashchange', takeSharedLink);
  const shareLink = document.getElementById('share-link');
  document.getElementById('share-button').addEventListener('click', () => {
    if (!module) return;
    const link = makeShareLink(module, module.UTF8ToString(module._tarvik_image_name()) || 'ICON');
    if (!link) return;
    shareLink.value = link;
    shareLink.hidden = false;
    shareLink.select();
    if (navigator.clipboard) navigator.clipboard.writeText(link).catch(() => {});
  });

  createTarvik({
    arguments: startArguments,
    page: pageSide,
    preRun: [(instance) => drive.mount(instance)],
    onRuntimeInitialized() {
      module = this;
      tarvik.module = this;
      module._tarvik_set_undo(undoOn.checked ? 1 : 0);  // a checkbox the browser kept unchecked
      undoButton.disabled = redoButton.disabled = !undoOn.checked;
      fit();
    },
    print: (text) => console.log(text),
    printErr: (text) => console.error(text),
  }).then((instance) => { module = instance; });
  new ResizeObserver(fit).observe(stage);
  // A new device pixel ratio (the page zoomed, moved to another screen).
  const watchRatio = () => {
    matchMedia(`(resolution: ${window.devicePixelRatio || 1}dppx)`).addEventListener('change', () => {
      fit();
      watchRatio();
    }, { once: true });
  };
  watchRatio();
  tarvik.offline = keepPageOffline();
  // Opened with the app: a new run opens the image and the palette if that
  // loses nothing, else they wait on the drive for LOAD IMAGE and LOAD PALETTE.
  takeLaunchedFiles(drive, (names) => {
    const image = names.find((name) => /\.TVK$/i.test(name)) || '';
    const palette = names.find((name) => /\.PAL$/i.test(name)) || '';
    if ((image || palette) && callEditor(module, 'tarvik_open_launched', [image, palette])) {
      if (tarvik.phase === PHASE.ENDED) startAgain();
      else wake();
      return;
    }
    const one = names.length === 1;
    const why = tarvik.wantsKeys ? 'the editor is asking for something' : 'the work on the screen is not saved';
    drive.say(`${names.join(' and ')} ${one ? 'is' : 'are'} on drive C:, left for LOAD IMAGE and LOAD PALETTE: ${why}.`);
  });
  canvas.focus();
}

// The bell: a short tone through Web Audio, started and left to end by
// itself. Browsers allow sound only after the user has pressed something;
// between tones the audio is suspended, so that a quiet page costs nothing.
class Bell {
  constructor() { this.audio = null; this.ringing = false; }

  allow() {
    if (this.audio || !window.AudioContext) return;
    this.audio = new AudioContext();
    this.audio.suspend();
  }

  ring() {
    const audio = this.audio;
    if (!audio || this.ringing) return;  // one tone at a time
    this.ringing = true;
    audio.resume().then(() => {
      const start = audio.currentTime;
      const length = 0.15;
      const tone = audio.createOscillator();
      const loudness = audio.createGain();
      tone.frequency.value = 900;
      loudness.gain.setValueAtTime(0, start);
      loudness.gain.linearRampToValueAtTime(0.25, start + 0.005);
      loudness.gain.setValueAtTime(0.25, start + length - 0.005);
      loudness.gain.linearRampToValueAtTime(0, start + length);
      tone.connect(loudness).connect(audio.destination);
      tone.onended = () => {
        this.ringing = false;
        audio.suspend();
      };
      tone.start(start);
      tone.stop(start + length);
    }, () => { this.ringing = false; });
  }
}
