// Figures of the browser edition, measured in one run:
//   node bench/web_figures.js   (after building build/web and build/release,
//                                and npm ci in tests/platform/web)
// - page load to the first frame, from a local server;
// - the sizes the browser fetches, gzipped;
// - main-loop passes per second for paint presses, in the page against the
//   scripted host running the same presses (a ratio);
// - the page's main-thread time while nothing happens.
'use strict';

const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { execFileSync } = require('node:child_process');
const driver = require('../tests/platform/web/page_driver.js');

const root = path.resolve(__dirname, '..');
const webDir = path.resolve(process.env.TARVIK_WEB_DIR || path.join(root, 'build/web/site'));
const replayProgram = path.resolve(process.env.TARVIK_REPLAY || path.join(root, 'build/release/tarvik-replay'));

const PRESSES = 20000;    // paint presses, each a press and a release
const LOADS = 7;          // page loads, for a median
const IDLE_SECONDS = 10;
const CELL = [45, 60];    // grid cell (3, 4)
const COLOUR_BOX = [192, 318];

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

function sizes() {
  const gzipped = (file) => zlib.gzipSync(fs.readFileSync(path.join(webDir, file)), { level: 9 }).length;
  const sum = (files) => files.reduce((total, file) => total + gzipped(file), 0);
  // The script: the editor's module and the page's modules, in page.js. The
  // page's other files, the service worker and the manifest among them:
  // every file of the site but the wasm, the script and the icons, which are
  // fetched once, for the app, by the service worker.
  const scripts = ['page.js'];
  const icons = ['icon-200.png', 'icon-500.png'];
  const page = sum(fs.readdirSync(webDir).filter((file) => file !== 'tarvik.wasm' && ![...scripts, ...icons].includes(file)));
  return { wasm: gzipped('tarvik.wasm'), scripts: sum(scripts), page, icons: sum(icons) };
}

// The scripted host: the time of a run with the presses less that of a run
// without them, so that start-up is not counted.
function nativePassesPerSecond(scratch) {
  const run = (presses) => {
    const lines = [`click ${COLOUR_BOX.join(' ')}`, `move ${CELL.join(' ')}`];
    for (let i = 0; i < presses; ++i) lines.push('down', 'pass', 'up', 'pass');
    const script = path.join(scratch, `presses-${presses}`);
    fs.writeFileSync(script, lines.join('\n') + '\n');
    const start = process.hrtime.bigint();
    execFileSync(replayProgram, [script], { cwd: scratch, stdio: 'ignore' });
    return Number(process.hrtime.bigint() - start) / 1e9;
  };
  const times = [];
  for (let i = 0; i < 3; ++i) times.push(run(PRESSES) - run(0));
  return (2 * PRESSES) / median(times);
}

// The page: pointer events on the canvas, handed over as the browser would
// hand them, and the passes the editor made for them.
async function pagePassesPerSecond(tab, { framePerEvent }) {
  await driver.click(tab, COLOUR_BOX);
  const [x, y] = await driver.pagePoint(tab, CELL);
  return tab.evaluate(async (presses, clientX, clientY, framePerEvent) => {
    const canvas = document.getElementById('screen');
    // The same two events again and again: the figure is the page's and the
    // editor's, not the making of events.
    const events = {
      pointerdown: new PointerEvent('pointerdown', { clientX, clientY, buttons: 1, bubbles: true, pointerId: 1 }),
      pointerup: new PointerEvent('pointerup', { clientX, clientY, buttons: 0, bubbles: true, pointerId: 1 }),
    };
    const send = (type) => canvas.dispatchEvent(events[type]);
    const passesBefore = tarvik.passes();
    const start = performance.now();
    if (framePerEvent) {
      // Each event waits for the editor to take it, draw and wait again.
      for (let i = 0; i < presses; ++i) {
        send('pointerdown', 1);
        await tarvik.nextWait();
        send('pointerup', 0);
        await tarvik.nextWait();
      }
    } else {
      // Events that come together are taken together, one pass each.
      const waited = tarvik.nextWait();
      for (let i = 0; i < presses; ++i) {
        send('pointerdown', 1);
        send('pointerup', 0);
      }
      await waited;
    }
    const seconds = (performance.now() - start) / 1000;
    return (tarvik.passes() - passesBefore) / seconds;
  }, framePerEvent ? PRESSES / 10 : PRESSES, x, y, framePerEvent);
}

async function firstFrames(browser, address) {
  const times = [];
  for (let i = 0; i < LOADS; ++i) {
    const tab = await driver.open(browser, address);
    times.push(await tab.evaluate(() => tarvik.firstFrameAt));
    await tab.close();
  }
  return { first: times[0], median: median(times) };
}

async function idleMainThread(tab) {
  const session = await tab.createCDPSession();
  await session.send('Performance.enable');
  const taskSeconds = async () =>
    (await session.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const before = await taskSeconds();
  await new Promise((resolve) => setTimeout(resolve, IDLE_SECONDS * 1000));
  return ((await taskSeconds()) - before) / IDLE_SECONDS;
}

async function main() {
  await driver.withSite(webDir, 'web-figures', async ({ browser, address, scratch }) => {
    const load = await firstFrames(browser, address);
    const size = sizes();
    const tab = await driver.open(browser, address);
    const idle = await idleMainThread(tab);
    const native = nativePassesPerSecond(scratch);
    const batched = await pagePassesPerSecond(tab, { framePerEvent: false });
    const framed = await pagePassesPerSecond(tab, { framePerEvent: true });
    const kb = (bytes) => `${(bytes / 1024).toFixed(1)} KB`;
    console.log(`page load to first frame: ${load.first.toFixed(0)} ms the first time, ` +
                `median of ${LOADS} loads ${load.median.toFixed(0)} ms (goal < 300 ms)`);
    const total = size.wasm + size.scripts + size.page + size.icons;
    console.log(`gzipped: wasm ${kb(size.wasm)}, the script (the editor's module and the page's) ${kb(size.scripts)}, ` +
                `the page's other files ${kb(size.page)} (service worker and manifest included), ` +
                `the app's icons ${kb(size.icons)}: ${kb(total)} in all (ceiling 130 KB)`);
    console.log(`paint passes per second: scripted host ${native.toFixed(0)}, page ${batched.toFixed(0)} ` +
                `(ratio ${(batched / native).toFixed(2)}, goal >= 0.33)`);
    console.log(`  with a frame drawn and a wait after every event: page ${framed.toFixed(0)} ` +
                `(ratio ${(framed / native).toFixed(2)})`);
    console.log(`idle main thread: ${(idle * 100).toFixed(3)} % of one core over ${IDLE_SECONDS} s`);
  });
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
