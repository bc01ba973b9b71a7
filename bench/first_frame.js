// The browser edition's first frame against the least page's (a program of
// its own drawing one 640 by 350 canvas, bench/least_page.cpp), in the same
// chromium, from the same static server: loads of each, interleaved, each
// in a new browser context (a first visit: no cache, no service worker, no
// drive), and the ratio of the medians.
//   node bench/first_frame.js [LOADS]   (after building build/web and
//                                        npm ci in tests/platform/web)
'use strict';

const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { launchBrowser } = require('../tests/platform/web/page_driver.js');
const { serve } = require('../platform/web/static_server.js');

const root = path.resolve(__dirname, '..');
const webDir = path.resolve(process.env.TARVIK_WEB_DIR || path.join(root, 'build/web/site'));
const leastDir = path.resolve(process.env.TARVIK_LEAST_PAGE_DIR || path.join(root, 'build/web/least-page'));
const LOADS = Number(process.argv[2] || 15);

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

// Load to first frame, in ms from the start of the navigation; and when the
// page asked for its wasm.
async function firstFrame(browser, address) {
  const context = await browser.createBrowserContext();
  try {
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
    return { at, wasm };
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
    await firstFrame(browser, least);  // warmed up: the browser's own start is not counted
    await firstFrame(browser, site);
    const times = { site: [], least: [], siteWasm: [], leastWasm: [] };
    for (let i = 0; i < LOADS; ++i) {
      for (const [name, address] of [['least', least], ['site', site]]) {
        const { at, wasm } = await firstFrame(browser, address);
        times[name].push(at);
        times[`${name}Wasm`].push(wasm);
      }
    }
    const ms = (value) => `${value.toFixed(0)} ms`;
    console.log(`first frame, median of ${LOADS} first visits each, interleaved: the page ${ms(median(times.site))} ` +
                `(${ms(Math.min(...times.site))} to ${ms(Math.max(...times.site))}), the least page ` +
                `${ms(median(times.least))} (${ms(Math.min(...times.least))} to ${ms(Math.max(...times.least))})`);
    console.log(`the wasm asked for at ${ms(median(times.siteWasm))} (the least page's at ${ms(median(times.leastWasm))})`);
    console.log(`ratio ${(median(times.site) / median(times.least)).toFixed(2)} (goal at most 1.5)`);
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
