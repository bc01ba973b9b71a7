// The page's picture at many stage sizes in each scale mode, from chromium's
// screenshots: every line of the empty image grid has the same weight to
// within 2 per cent in sharp and pixel-perfect, none is missing in any mode,
// and the page shows the same pixels as the window of the stage's size
// (when TARVIK_BUILD_DIR names a build of the window program).
// Run with: node --test tests/platform/web/  (after building build/web)
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync, spawnSync } = require('node:child_process');
const { serve } = require('../../../platform/web/static_server.js');
const page = require('./page_driver.js');

const root = path.resolve(__dirname, '../../..');
const webDir = path.resolve(process.env.TARVIK_WEB_DIR || path.join(root, 'build/web/site'));
const windowBuild = process.env.TARVIK_BUILD_DIR;
const gridLines = path.join(root, 'tests/platform/screenshots/grid_lines.py');
const windowShots = path.join(root, 'tests/platform/window/xvfb/window_shots.sh');
const sizes = ['640x480', '800x600', '1000x700', '1280x960', '1920x1440', '3840x2160', '600x450'];
const modes = ['sharp', 'pixel-perfect', 'nearest'];

let server;
let browser;
let address;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvik-web-scale-'));

before(async () => {
  server = await serve(webDir);
  address = `http://127.0.0.1:${server.address().port}/`;
  browser = await page.launchBrowser(path.join(scratch, 'profile'));
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

// Sizes the viewport so that the stage is width by height, and waits until
// the canvas has been fitted and drawn.
async function sizeStage(tab, width, height) {
  let viewport = { width: width + 400, height };
  for (let i = 0; i < 3; ++i) {
    await tab.setViewport(viewport);
    const stage = await tab.$eval('#stage', (s) => [s.clientWidth, s.clientHeight]);
    if (stage[0] === width && stage[1] === height) break;
    viewport = { width: viewport.width + width - stage[0], height: viewport.height + height - stage[1] };
  }
  await tab.waitForFunction((w, h) => {
    const canvas = document.getElementById('screen');
    return canvas.width === w && canvas.height === h;
  }, {}, width, height);
  await tab.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

async function shootStage(tab, size, file) {
  const [width, height] = size.split('x').map(Number);
  await sizeStage(tab, width, height);
  const { x, y } = await tab.$eval('#stage', (stage) => stage.getBoundingClientRect().toJSON());
  await tab.screenshot({ path: file, clip: { x, y, width, height } });
}

test('every grid line has the same weight, in every mode and at every size; the window shows the same pixels', async () => {
  const shots = path.join(scratch, 'shots');
  fs.mkdirSync(shots);
  const uneven = [];
  for (const mode of modes) {
    const tab = await page.open(browser, address, { scaleMode: mode });
    for (const size of sizes) await shootStage(tab, size, path.join(shots, `page-${mode}-${size}.png`));
    await tab.close();
    for (const size of sizes) {
      const result = spawnSync('python3', [gridLines, path.join(shots, `page-${mode}-${size}.png`), mode,
                                          ...(mode === 'nearest' ? [] : ['--even'])], { encoding: 'utf8' });
      console.log(`page ${result.stdout.trim()}`);
      if (result.status !== 0) uneven.push(`${mode} ${size}: ${result.stdout}${result.stderr}`);
    }
  }
  assert.deepEqual(uneven, []);

  if (!windowBuild) {
    console.log('TARVIK_BUILD_DIR is not set: the page is not compared with the window');
    return;
  }
  const differing = [];
  for (const mode of modes) {
    execFileSync('bash', [windowShots, mode, shots, ...sizes],
                 { env: { ...process.env, TARVIK_SOURCE_DIR: root }, stdio: ['ignore', 'ignore', 'inherit'] });
    for (const size of sizes) {
      const result = spawnSync('compare', ['-metric', 'AE', path.join(shots, `page-${mode}-${size}.png`),
                                           path.join(shots, `${mode}-${size}.png`), 'null:'], { encoding: 'utf8' });
      if (result.stderr.trim() !== '0') differing.push(`${mode} ${size}: ${result.stderr.trim()} pixels differ`);
    }
  }
  assert.deepEqual(differing, []);
});

test('the mode chosen in the panel is kept in the browser and taken again after a reload', async () => {
  const tab = await page.open(browser, address, { scaleMode: null });
  await tab.evaluate(() => localStorage.removeItem('tarvik-scale-mode'));  // as a first visit
  await tab.reload();
  await page.whenWaiting(tab);
  await sizeStage(tab, 1000, 700);
  assert.equal(await tab.$eval('#scale-mode', (s) => s.value), 'sharp');
  assert.deepEqual(await page.pictureArea(tab), [33, 0, 933, 700]);
  await tab.select('#scale-mode', 'pixel-perfect');
  assert.deepEqual(await page.pictureArea(tab), [180, 175, 640, 350]);
  // The border around it is the border colour; the picture's corner is its own.
  const pixels = await page.canvasPixels(tab);
  assert.equal(pixels.data.readUInt32BE((174 * 1000 + 179) * 4), 0x000000FF);
  await tab.reload();
  await page.whenWaiting(tab);
  await sizeStage(tab, 1000, 700);
  assert.equal(await tab.$eval('#scale-mode', (s) => s.value), 'pixel-perfect');
  assert.deepEqual(await page.pictureArea(tab), [180, 175, 640, 350]);
  // Clicks land on the picture point under the pointer in this mode too.
  await page.click(tab, [48 + 36 * 4, 318]);  // strip box 4: red
  await page.click(tab, [15 + 10 * 2, 20 + 10 * 3]);
  const shown = await page.screenPixels(tab);
  assert.equal(shown.data.readUInt32BE(((20 + 10 * 3) * 640 + 15 + 10 * 2) * 4), 0xAA0000FF, 'the cell was painted');
  await tab.evaluate(() => localStorage.removeItem('tarvik-scale-mode'));
  await tab.close();
});
