// Where a page event with its frame goes: paint presses handed to the page
// one at a time, each waited for until the editor has drawn and waits again,
// under chromium's sampling profiler; prints the functions' shares of the
// samples (self time), the largest first.
//   node bench/web_profile.js  (after building build/web-profile, configured
//                               with -DTARVIK_WEB_PROFILING=ON, and npm ci in
//                               tests/platform/web)
'use strict';

const path = require('node:path');
const driver = require('../tests/platform/web/page_driver.js');

const root = path.resolve(__dirname, '..');
const webDir = path.resolve(process.env.TARVIK_WEB_DIR || path.join(root, 'build/web-profile/site'));
const PRESSES = 5000;
const TOP = 25;
const CELL = [45, 60];
const COLOUR_BOXES = [[192, 318], [228, 318]];

async function pressFramed(tab, presses) {
  const [x, y] = await driver.pagePoint(tab, CELL);
  return tab.evaluate(async (presses, clientX, clientY) => {
    const canvas = document.getElementById('screen');
    const events = {
      pointerdown: new PointerEvent('pointerdown', { clientX, clientY, buttons: 1, bubbles: true, pointerId: 1 }),
      pointerup: new PointerEvent('pointerup', { clientX, clientY, buttons: 0, bubbles: true, pointerId: 1 }),
    };
    const start = performance.now();
    for (let i = 0; i < presses; ++i) {
      canvas.dispatchEvent(events.pointerdown);
      await tarvik.nextWait();
      canvas.dispatchEvent(events.pointerup);
      await tarvik.nextWait();
    }
    return (performance.now() - start) * 1000 / (2 * presses);
  }, presses, x, y);
}

function selfShares(profile) {
  const byId = new Map(profile.nodes.map((node) => [node.id, node]));
  const counts = new Map();
  const deltas = profile.timeDeltas;
  profile.samples.forEach((id, i) => {
    const node = byId.get(id);
    const frame = node.callFrame;
    const name = frame.functionName || `(anonymous ${path.basename(frame.url)}:${frame.lineNumber})`;
    counts.set(name, (counts.get(name) || 0) + (deltas[i] || 0));
  });
  const total = [...counts.values()].reduce((a, b) => a + b, 0);
  return [...counts.entries()].sort((a, b) => b[1] - a[1]).map(([name, t]) => [name, (100 * t) / total]);
}

async function main() {
  await driver.withSite(webDir, 'web-profile', async ({ browser, address }) => {
    const tab = await driver.open(browser, address);
    await driver.click(tab, COLOUR_BOXES[0]);
    await pressFramed(tab, 200);  // warmed up
    const session = await tab.createCDPSession();
    await session.send('Profiler.enable');
    await session.send('Profiler.setSamplingInterval', { interval: 50 });
    await session.send('Profiler.start');
    const perEvent = await pressFramed(tab, PRESSES);
    const { profile } = await session.send('Profiler.stop');
    console.log(`a page event with its frame: ${perEvent.toFixed(1)} us (under the profiler)`);
    for (const [name, share] of selfShares(profile).slice(0, TOP)) console.log(`${share.toFixed(1).padStart(6)} %  ${name}`);
  });
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
