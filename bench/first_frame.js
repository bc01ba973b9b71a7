// The browser edition's first frame against the least page's (a program of
// its own drawing one 640 by 350 canvas, bench/least_page.cpp), in the same
// chromium, from the same static server: visits of each, interleaved, each
// in a new browser context. A first visit has no cache, no service worker
// and no drive; the visit after it, in the same context once the first tab
// is closed, is a returning user's (the page then comes from its service
// worker). Prints the medians of each and their ratios, and whether the
// goal is met: the page's first frame at most 1.5 times the least page's on
// a first visit (a return's ratio is printed beside it, with no goal).
//   node bench/first_frame.js [VISITS]   (after building build/web and
//                                         npm ci in tests/platform/web)
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { launchBrowser } = require('../tests/platform/web/page_driver.js');
const { serve } = require('../platform/web/static_server.js');

const root = path.resolve(__dirname, '..');
const webDir = path.resolve(process.env.TARVIK_WEB_DIR || path.join(root, 'build/web/site'));
const leastDir = path.resolve(process.env.TARVIK_LEAST_PAGE_DIR || path.join(root, 'build/web/least-page'));
const VISITS = Number(process.argv[2] || 15);
const GOAL = 1.5;

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// One load to its first frame, in ms from the start of the navigation, and
// when the page asked for its wasm.
async function visit(context, address) {
  const tab = await context.newPage();
  await tab.setViewport({ width: 1280, height: 800 });
  await tab.goto(address);
  const frame = await tab.waitForFunction(() => window.firstFrameAt || (window.tarvik && tarvik.firstFrameAt),
                                          { timeout: 20000, polling: 'raf' });
  const at = await frame.jsonValue();
  const wasm = await tab.evaluate(() => {
    const entry = performance.getEntriesByType('resource').find((e) => e.name.endsWith('.wasm'));
    return entry ? entry.startTime : null;
  });
  return { tab, at, wasm };
}

// A first visit and the return after it. The page is left once its files
// are kept for starting offline, and closed, so that the next has the drive.
async function firstAndReturn(browser, address) {
  const context = await browser.createBrowserContext();
  try {
    const first = await visit(context, address);
    await first.tab.evaluate(() => (window.tarvik ? tarvik.offline.then(() => true) : true));
    await first.tab.close();
    const again = await visit(context, address);
    return { first: first.at, again: again.at, wasm: first.wasm };
  } finally {
    await context.close();
  }
}

async function main() {
  const servers = [await serve(webDir), await serve(leastDir)];
  const [site, least] = servers.map((server) => `http://127.0.0.1:${server.address().port}/`);
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvik-first-frame-'));
  const browser = await launchBrowser(path.join(profile, 'profile'));
  try {
    await firstAndReturn(browser, least);  // warmed up: the browser's own start is not counted
    await firstAndReturn(browser, site);
    const times = { site: { first: [], again: [], wasm: [] }, least: { first: [], again: [], wasm: [] } };
    for (let i = 0; i < VISITS; ++i) {
      for (const [name, address] of [['least', least], ['site', site]]) {
        const visits = await firstAndReturn(browser, address);
        for (const kind of ['first', 'again', 'wasm']) times[name][kind].push(visits[kind]);
      }
    }
    const ms = (value) => `${value.toFixed(0)} ms`;
    const spread = (values) => `${ms(median(values))} (${ms(Math.min(...values))} to ${ms(Math.max(...values))})`;
    const ratio = (kind) => median(times.site[kind]) / median(times.least[kind]);
    for (const [kind, what] of [['first', 'first visits'], ['again', 'returns']]) {
      console.log(`first frame, median of ${VISITS} ${what} each, interleaved: the page ${spread(times.site[kind])}, ` +
                  `the least page ${spread(times.least[kind])}: ratio ${ratio(kind).toFixed(2)}`);
    }
    console.log(`the wasm asked for at ${ms(median(times.site.wasm))} (the least page's at ${ms(median(times.least.wasm))})`);
    console.log(`goal: at most ${GOAL} times the least page on a first visit: ` +
                `${ratio('first') <= GOAL ? 'met' : 'not met'} (${ratio('first').toFixed(2)})`);
  } finally {
    await browser.close();
    servers.forEach((server) => server.close());
    fs.rmSync(profile, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
