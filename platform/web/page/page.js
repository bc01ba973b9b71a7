// The page around the editor: the editor's module started with the page's
// side of it (the screen, the input, the run, the drive, share links, the
// bell and the app, each a module of its own), and the record of the run
// given to the window for a test or a benchmark to watch.
// start.js first: what it asks for is asked for in the bundle's first lines.
import { driveLock, instantiateEditorCode } from './start.js';
import createTarvik from './tarvik.js';
import { keepPageOffline, takeLaunchedFiles } from './app.js';
import { Bell } from './bell.js';
import { Drive, offerDriveFiles } from './drive.js';
import { matchUndoSetting, takeInput, wantKeys } from './input.js';
import { arrangePage } from './layout.js';
import { newRun, offerRunControls, openLaunched, showPhase } from './run.js';
import { drawingSide, fitScreen, fitWhenResized, offerScaleModes } from './screen.js';
import { offerShareLinks, takeSharedLinks } from './sharing.js';
import { offerView } from './view.js';

const drive = new Drive(document.getElementById('files'), document.getElementById('drive-message'));
const bell = new Bell();
const run = newRun(drive);
window.tarvik = run;

// Resolves once the browser has painted what is drawn now (at once in a
// hidden page, which paints nothing).
function afterNextPaint() {
  return new Promise((resolve) => {
    if (document.hidden) resolve();
    else requestAnimationFrame(() => setTimeout(resolve));
  });
}

const said = document.getElementById('said');
// The calls of the module into the page.
const pageSide = {
  ...drawingSide(run),
  ringBell() { bell.ring(); },
  keepDrive() { drive.keep(); },
  runPhase(phase) { showPhase(run, phase); },
  wantKeys(wanted) { wantKeys(run, wanted); },
  say(words) { said.textContent = words; },
};

// The module first, its code compiled since the page's first moment. The
// drive is filled from the storage once the code is instantiated (the
// files' contents are written through the module's memory), by which time
// the drive's lock, asked for at that first moment too, is there; the
// editor starts once both are.
const startArguments = [];
createTarvik({
  arguments: startArguments,
  page: pageSide,
  instantiateWasm: instantiateEditorCode,
  preRun: [(instance) => drive.mount(instance, driveLock)],
  onRuntimeInitialized() {
    run.module = this;
    matchUndoSetting(this);
    fitScreen(run);
  },
  print: (text) => console.log(text),
  printErr: (text) => console.error(text),
}).then((instance) => { run.module = instance; });
takeSharedLinks(drive, startArguments);

arrangePage();
offerScaleModes(run);
offerView(run);
takeInput(run, bell);
offerRunControls(run);
offerDriveFiles(drive, run);
offerShareLinks(run);
fitWhenResized(run);
// Once the first frame is on the screen: the rest of the page, and the
// service worker, which fetches every file of the page.
const firstFrameShown = run.firstFrame.then(afterNextPaint);
firstFrameShown.then(() => { delete document.body.dataset.starting; });
run.offline = firstFrameShown.then(keepPageOffline);
takeLaunchedFiles(drive, (names) => openLaunched(run, names));
document.getElementById('screen').focus();
