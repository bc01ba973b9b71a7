// The page around the editor: the screen on the canvas, the input events
// handed to the editor, the bell, the drive list and the offer of a new run.
'use strict';

const SCALE_MODE_KEY = 'tarvik-scale-mode';  // in the browser's storage
const PHASE = { WAITING: 1, END_KEY: 2, ENDED: 3 };
const RUN_SCRIPT_NAME = 'tarvik-run.replay';
// The modifier flags of tarvik_key_down.
const CTRL = 1, ALT = 2, SHIFT = 4, META = 8, ALT_GRAPH = 16, NUM_LOCK = 32;

// What a test or a benchmark may watch.
window.tarvik = {
  module: null,
  phase: 0,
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
  const restart = document.getElementById('restart');
  const scaleMode = document.getElementById('scale-mode');
  const downloadRun = document.getElementById('download-run');
  const context = canvas.getContext('2d', { alpha: false });
  const drive = new Drive(document.getElementById('files'), document.getElementById('drive-message'));
  const bell = new Bell();
  let frame = null;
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
      if (!frame || frame.data.buffer !== heap.buffer || frame.data.byteOffset !== at || frame.width !== width ||
          frame.height !== height) {
        frame = new ImageData(new Uint8ClampedArray(heap.buffer, at, width * height * 4), width, height);
      }
      context.putImageData(frame, 0, 0, x, y, w, h);
      if (tarvik.firstFrameAt === null) tarvik.firstFrameAt = performance.now();
    },
    setBorder(red, green, blue) { stage.style.backgroundColor = `rgb(${red}, ${green}, ${blue})`; },
    showPointer(visible) { canvas.style.cursor = visible ? 'default' : 'none'; },
    ringBell() { bell.ring(); },
    keepDrive() { drive.keep(); },
    runPhase(phase) {
      tarvik.phase = phase;
      if (downloadRun.disabled) downloadRun.disabled = false;  // the run is recorded from its start
      tarvik.idle = true;
      restart.hidden = phase !== PHASE.ENDED;
      if (phase === PHASE.ENDED) offerRecovery();
      tarvik.waiters.splice(0).forEach((resolve) => resolve(phase));
    },
  };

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
    canvas.focus();
    bell.allow();
    try {
      canvas.setPointerCapture(event.pointerId);  // the pointer is followed off the canvas while held
    } catch {
      // a pointer the browser no longer knows: nothing to follow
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

  // Keys reach the editor only while the canvas has the focus.
  canvas.addEventListener('keydown', (event) => {
    if (!module) return;
    bell.allow();
    const modifiers = (event.ctrlKey ? CTRL : 0) | (event.altKey ? ALT : 0) | (event.shiftKey ? SHIFT : 0) |
      (event.metaKey ? META : 0) | (event.getModifierState('AltGraph') ? ALT_GRAPH : 0) |
      (event.getModifierState('NumLock') ? NUM_LOCK : 0);
    const taken = callEditor(module, 'tarvik_key_down', [event.key, event.code], [modifiers]);
    if (taken) {
      event.preventDefault();
      wake();
    }
  });
  canvas.addEventListener('keyup', (event) => {
    if (!module) return;
    callEditor(module, 'tarvik_key_up', [event.code]);
    wake();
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
  upload.addEventListener('change', async () => {
    await drive.addAll(upload.files);
    upload.value = '';
  });
  const aside = document.getElementById('drive');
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
    const link = makeShareLink(module, 'ICON');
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
  takeLaunchedFiles(drive, (name) => drive.say(`${name} is on drive C:.`));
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
