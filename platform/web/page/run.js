// The editor's run in the page: where it is (waiting for input, for the key
// at the end, ended), waking it after an event, starting it again (with the
// icon recovered after an error end), files opened with the app, and the
// script of the run for download. Its record is also what a test or a
// benchmark watches.
import { callEditor } from './editor_calls.js';
import { launchedPair } from './drive_rules.js';
import { pictureBox } from './screen.js';

export const PHASE = { WAITING: 1, END_KEY: 2, ENDED: 3 };
const RUN_SCRIPT_NAME = 'tarvik-run.replay';

const canvas = document.getElementById('screen');
const stage = document.getElementById('stage');
const restart = document.getElementById('restart');
const kept = document.getElementById('kept');
const recover = document.getElementById('recover-button');
const downloadRun = document.getElementById('download-run');

export function newRun(drive) {
  let shownFirstFrame;
  return {
    firstFrame: new Promise((resolve) => { shownFirstFrame = resolve; }),  // resolves once it is drawn
    shownFirstFrame,
    module: null,
    phase: 0,
    wantsKeys: false,   // the editor waits for a key
    waiting: false,     // the editor is suspended with nothing handed to it
    held: false,        // a finger's press is held back until it is known to be one
    get idle() { return this.waiting && !this.held; },
    set idle(idle) { this.waiting = idle; },
    firstFrameAt: null, // performance.now() when the first frame was drawn
    ran: false,         // the editor has waited in this page
    drive,
    offline: null,      // resolves once the page's files are kept for starting offline
    passes() { return this.module ? this.module._tarvik_passes() : 0; },
    // Where the picture is on the page, in CSS pixels: left, top, width, height.
    pictureBox() { return pictureBox(this.module); },
    // Resolves when the editor next waits (for input, for the key at the end,
    // or for a new run).
    nextWait() { return new Promise((resolve) => this.waiters.push(resolve)); },
    waiters: [],
  };
}

// The editor is woken after an event only while it runs; at the end it
// waits for the restart alone.
export function wake(run) {
  if (run.phase === PHASE.ENDED) return;
  run.idle = false;
  run.module.wakeEditor();
}

function startAgain(run) {
  restart.hidden = true;
  run.phase = 0;
  run.idle = false;
  run.module.wakeEditor();
  canvas.focus();
}

// The module's word that the editor waits, and for what. The work the drive
// keeps (unsaved, or the screen before an error end) is offered at the end;
// unsaved work a visit before left is offered in the panel from the page's
// first wait until the editor is first pressed.
export function showPhase(run, phase) {
  run.phase = phase;
  if (downloadRun.disabled) downloadRun.disabled = false;  // the run is recorded from its start
  run.idle = true;
  const ended = phase === PHASE.ENDED;
  if (!run.ran || !kept.hidden) kept.hidden = ended || !run.module._tarvik_icon_recoverable();
  run.ran = true;
  const offered = ended && restart.hidden && stage.contains(document.activeElement);
  restart.hidden = !ended;
  if (ended) recover.hidden = !run.module._tarvik_icon_recoverable();
  if (offered) document.getElementById('restart-button').focus();  // the keys go on to the offer
  run.waiters.splice(0).forEach((resolve) => resolve(phase));
}

// The offer of a new run at the end, and the script of the run so far (or
// of the run that has ended), made when asked for. Its bytes are the
// script's own: typed text is in the PC character set. One link at a time:
// the last is let go when the next is made.
export function offerRunControls(run) {
  const recoverIcon = () => {
    if (!run.module._tarvik_recover_in_next_run()) return;
    kept.hidden = true;
    if (run.phase === PHASE.ENDED) startAgain(run);
    else {
      wake(run);  // the run ends at its next reading
      canvas.focus();
    }
  };
  recover.addEventListener('click', recoverIcon);
  document.getElementById('kept-recover').addEventListener('click', recoverIcon);
  document.getElementById('restart-button').addEventListener('click', () => startAgain(run));

  let runScriptUrl = null;
  downloadRun.addEventListener('click', () => {
    const module = run.module;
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
}

// Files opened with the app, now on the drive: a new run opens the image and
// the palette if that loses nothing, else they wait on the drive for LOAD
// IMAGE and LOAD PALETTE.
export function openLaunched(run, names) {
  const { image, palette } = launchedPair(names);
  if ((image || palette) && callEditor(run.module, 'tarvik_open_launched', [image, palette])) {
    if (run.phase === PHASE.ENDED) startAgain(run);
    else wake(run);
    return;
  }
  const one = names.length === 1;
  const why = run.wantsKeys ? 'the editor is asking for something' : 'the work on the screen is not saved';
  run.drive.say(`${names.join(' and ')} ${one ? 'is' : 'are'} on drive C:, left for LOAD IMAGE and LOAD PALETTE: ${why}.`);
}
