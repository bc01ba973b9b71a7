// The view zoomed and moved, in chromium as a phone with touch and as a
// laptop: a press maps through any zoom to the picture point under it (the
// files and the screen are the scripted host's for the same presses), a
// pinch or a double tap never reaches the editor, and the zoomed picture is
// the window's at the zoomed size.
// Run with: node --test tests/platform/web/  (after building build/web and build/release)
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const page = require('./page_driver.js');

const root = path.resolve(__dirname, '../../..');
const webDir = path.resolve(process.env.TARVIK_WEB_DIR || path.join(root, 'build/web/site'));
const replayProgram = path.resolve(process.env.TARVIK_REPLAY || path.join(root, 'build/release/tarvik-replay'));
const windowBuild = process.env.TARVIK_BUILD_DIR;
const windowShots = path.join(root, 'tests/platform/window/xvfb/window_shots.sh');

const { strip, cell, increase, saveImage, clickLine } = page.PLACES;

let browser;
const sites = page.ownSites(webDir);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvik-zoom-test-'));

before(async () => {
  browser = await page.launchBrowser(path.join(scratch, 'profile'));
});

after(async () => {
  if (browser) await browser.close();
  sites.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

function replay(name, lines) {
  const folder = path.join(scratch, name);
  fs.mkdirSync(folder);
  fs.writeFileSync(path.join(folder, 'script'), lines.join('\n') + '\n');
  execFileSync(replayProgram, ['script'], { cwd: folder, stdio: 'pipe' });
  return folder;
}

async function onPhone() {
  const tab = await page.open(browser, (await sites.serve()).address);
  await page.emulate(tab, 'phone');
  return tab;
}

const zoomOf = (tab) => tab.evaluate(() => tarvik.module._tarvik_view_zoom());
const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Fingers as the touch screen reports them: each step the points down then
// (none: all lifted), and the time until the next step.
async function touch(tab, steps) {
  const session = await tab.createCDPSession();
  try {
    let before = 0;
    for (const [points, wait] of steps) {
      const type = points.length > before ? 'touchStart' : points.length < before ? 'touchEnd' : 'touchMove';
      const touchPoints = points.map(([x, y], id) => ({ x, y, id }));
      await session.send('Input.dispatchTouchEvent', { type, touchPoints });
      before = points.length;
      if (wait) await pause(wait);
    }
  } finally {
    await session.detach();
  }
  await page.whenWaiting(tab);
}

async function tap(tab, point) {
  const [x, y] = await page.pagePoint(tab, point);
  await tab.touchscreen.tap(x, y);
  await page.whenWaiting(tab);
}

// A grid cell's size on the page, in CSS pixels, and whether its middle is
// on the stage.
async function cellOnPage(tab, [i, j]) {
  const [box, stage] = await tab.evaluate(() => [tarvik.pictureBox(),
                                                 document.getElementById('stage').getBoundingClientRect().toJSON()]);
  const [x, y] = await page.pagePoint(tab, cell(i, j));
  const inside = x > stage.left && x < stage.right && y > stage.top && y < stage.bottom;
  return { width: (10 * box.width) / 640, height: (10 * box.height) / 350, inside };
}

// Moves the view so that the place comes to the stage's middle, as far as
// the picture reaches, with two fingers side by side dragged across the
// stage, as often as it takes.
async function panTo(tab, place) {
  const stage = await tab.$eval('#stage', (s) => s.getBoundingClientRect().toJSON());
  const middle = [stage.left + stage.width / 2, stage.top + stage.height / 2];
  for (let drag = 0; drag < 8; ++drag) {
    const at = await page.pagePoint(tab, place);
    const reach = (d, size) => Math.max(-0.35 * size, Math.min(0.35 * size, d));
    const move = [reach(middle[0] - at[0], stage.width), reach(middle[1] - at[1], stage.height)];
    if (Math.hypot(...move) < 2) return;
    const from = [middle[0] - move[0] / 2, middle[1] - move[1] / 2];
    const steps = [[[[from[0] - 20, from[1]]], 0], [[[from[0] - 20, from[1]], [from[0] + 20, from[1]]], 0]];
    for (let k = 1; k <= 5; ++k) {
      const x = from[0] + (move[0] * k) / 5, y = from[1] + (move[1] * k) / 5;
      steps.push([[[x - 20, y], [x + 20, y]], 0]);
    }
    steps.push([[], 0]);
    await touch(tab, steps);
    const now = await page.pagePoint(tab, place);
    if (Math.hypot(now[0] - at[0], now[1] - at[1]) < 1) return;  // the picture's edge
  }
}

test('zoomed and moved by fingers, a tap presses the picture point under it, as the replay does', async () => {
  const tab = await onPhone();
  // Unzoomed, a cell is far below a finger's size: 5.8 by 7.9 CSS pixels.
  const small = await cellOnPage(tab, [0, 0]);
  assert.ok(small.width < 6 && small.height < 8, JSON.stringify(small));
  const presses = [];
  const press = async (point) => {
    await tap(tab, point);
    presses.push(clickLine(point));
  };
  await press(strip(4));

  // A double tap zooms onto the place: a cell is then more than 24 CSS
  // pixels each way, and the double tap pressed nothing.
  const [x, y] = await page.pagePoint(tab, cell(3, 3));
  await touch(tab, [[[[x, y]], 40], [[], 60], [[[x + 3, y + 2]], 40], [[], 0]]);
  const zoom = await zoomOf(tab);
  assert.ok(zoom > 4, `the zoom ${zoom}`);
  for (const [i, j] of [[3, 3], [2, 4], [4, 2]]) {
    const shown = await cellOnPage(tab, [i, j]);
    assert.ok(shown.inside && shown.width >= 24 && shown.height >= 24, `cell ${i}, ${j}: ${JSON.stringify(shown)}`);
    await press(cell(i, j));
  }
  // A pinch out and a pan, then cells elsewhere; the arrow, a finger's size too.
  const [cx, cy] = await page.pagePoint(tab, cell(3, 3));
  await touch(tab, [[[[cx - 30, cy]], 20], [[[cx - 30, cy], [cx + 30, cy]], 20], [[[cx - 20, cy], [cx + 20, cy]], 20],
                    [[[cx - 15, cy], [cx + 15, cy]], 0], [[], 0]]);
  const pinched = await zoomOf(tab);
  assert.ok(pinched < zoom && pinched > 1, `pinched from ${zoom} to ${pinched}`);
  for (const target of [[15, 17], [18, 1]]) {
    await panTo(tab, cell(...target));
    assert.ok((await cellOnPage(tab, target)).inside, `cell ${target} in view`);
    await press(cell(...target));
  }
  await panTo(tab, increase);
  await press(increase);
  // Whole again with a double tap, which presses nothing either: the
  // screen and the saved file are the scripted host's for the same presses.
  const [wx, wy] = await tab.$eval('#stage', (s) => [s.getBoundingClientRect().left + 40, s.getBoundingClientRect().top + 40]);
  await touch(tab, [[[[wx, wy]], 30], [[], 50], [[[wx, wy]], 30], [[], 0]]);
  assert.equal(await zoomOf(tab), 1);
  const folder = replay('zoomed', [...presses, 'screenshot zoomed.png', 'type zoomed', 'key Enter', clickLine(saveImage)]);
  await page.assertScreenIs(tab, path.join(folder, 'zoomed.png'));
  await tap(tab, saveImage);
  await tab.keyboard.type('zoomed');
  await tab.keyboard.press('Enter');
  await page.whenWaiting(tab);
  assert.deepEqual(await page.download(tab, 'ZOOMED.TVK'), fs.readFileSync(path.join(folder, 'ZOOMED.TVK')));
  await tab.close();
});

test('a second finger soon after the first makes a pinch that presses nothing; a late one ends the press there', async () => {
  const tab = await onPhone();
  await tap(tab, strip(2));
  const [x, y] = await page.pagePoint(tab, cell(5, 5));
  const [fx, fy] = await page.pagePoint(tab, cell(9, 9));
  await touch(tab, [[[[x, y]], 30], [[[x, y], [fx, fy]], 20], [[[x - 10, y - 10], [fx + 10, fy + 10]], 20], [[], 0]]);
  assert.ok(await zoomOf(tab) > 1, 'the pinch zoomed');
  await tab.click('#zoom-whole');
  const start = replay('pinch', [clickLine(strip(2)), 'screenshot pinch.png']);
  await page.assertScreenIs(tab, path.join(start, 'pinch.png'));

  // Held still beyond the wait, the first finger presses; the second ends
  // its press where it is: one cell painted, then the view zooms.
  await touch(tab, [[[[x, y]], 400], [[[x, y], [fx, fy]], 20], [[[x - 10, y - 10], [fx + 10, fy + 10]], 20], [[], 0]]);
  assert.ok(await zoomOf(tab) > 1, 'the late pinch zoomed');
  await tab.click('#zoom-whole');
  const late = replay('late-pinch', [clickLine(strip(2)), clickLine(cell(5, 5)), 'screenshot late.png']);
  await page.assertScreenIs(tab, path.join(late, 'late.png'));

  // The run's script holds only the presses meant.
  const { bytes } = await page.downloadBy(tab, '#download-run', path.join(scratch, 'pinch-downloads'));
  assert.equal(bytes.toString('latin1').split('\n').filter((line) => line === 'down').length, 2);
  await tab.close();
});

test('a drag of one finger paints every cell it crosses when zoomed, and taps quicker than a double tap press each', async () => {
  const tab = await onPhone();
  await tap(tab, strip(9));
  await tab.click('#zoom-in');
  await tab.click('#zoom-in');
  await panTo(tab, cell(6, 6));
  const from = await page.pagePoint(tab, cell(4, 6)), to = await page.pagePoint(tab, cell(8, 6));
  const steps = [[[from], 0]];
  for (let k = 1; k <= 8; ++k) steps.push([[[from[0] + ((to[0] - from[0]) * k) / 8, from[1]]], 5]);
  steps.push([[], 0]);
  await touch(tab, steps);
  // Two taps on two cells in quick succession: each a press.
  const [ax, ay] = await page.pagePoint(tab, cell(4, 8)), [bx, by] = await page.pagePoint(tab, cell(7, 8));
  await touch(tab, [[[[ax, ay]], 30], [[], 40], [[[bx, by]], 30], [[], 0]]);
  await tab.click('#zoom-whole');
  const lines = [clickLine(strip(9)), `move ${cell(4, 6).join(' ')}`, 'down', 'pass'];
  for (let i = 5; i <= 8; ++i) lines.push(`move ${cell(i, 6).join(' ')}`, 'pass');
  lines.push('up', 'pass', clickLine(cell(4, 8)), clickLine(cell(7, 8)), 'screenshot drag.png');
  await page.assertScreenIs(tab, path.join(replay('drag', lines), 'drag.png'));
  await tab.close();
});

test('Ctrl and the wheel zoom about the pointer, the wheel pans, the buttons zoom; no key zooms', async () => {
  const tab = await page.open(browser, (await sites.serve()).address);
  await page.click(tab, saveImage);
  const atPointer = async (point) => {
    const [x, y] = await page.pagePoint(tab, point);
    await tab.mouse.move(x, y);
    return [x, y];
  };
  const [x, y] = await atPointer(cell(10, 10));
  await tab.keyboard.down('Control');
  await tab.mouse.wheel({ deltaY: -200 });
  await tab.keyboard.up('Control');
  assert.ok(Math.abs(await zoomOf(tab) - 2) < 0.01, `${await zoomOf(tab)}`);
  // The picture point under the pointer stays under it.
  const [nx, ny] = await page.pagePoint(tab, cell(10, 10));
  assert.ok(Math.abs(nx - x) < 3 && Math.abs(ny - y) < 3, `${nx},${ny} against ${x},${y}`);
  await tab.mouse.wheel({ deltaY: 100 });
  const [, py] = await page.pagePoint(tab, cell(10, 10));
  assert.ok(Math.abs(py - (ny - 100)) < 2, `the wheel moved the picture up: ${py}`);
  assert.equal(await tab.$eval('#overview', (o) => o.hidden), false, 'the overview shows where the view is');

  // Keys go to the editor as ever: the prompt takes them, and the zoom stays.
  for (const key of ['+', '-', '0', '=']) await tab.keyboard.press(key);
  await tab.keyboard.down('Control');
  await tab.keyboard.press('Equal');
  await tab.keyboard.up('Control');
  assert.ok(Math.abs(await zoomOf(tab) - 2) < 0.01);
  await tab.keyboard.press('Escape');
  await tab.keyboard.type('keys');
  await tab.keyboard.press('Enter');
  await page.whenWaiting(tab);
  assert.deepEqual(await page.driveNames(tab), ['KEYS.TVK']);

  await tab.click('#zoom-in');
  assert.ok(Math.abs(await zoomOf(tab) - 3) < 0.01);
  await tab.click('#zoom-out');
  assert.ok(Math.abs(await zoomOf(tab) - 2) < 0.01);
  await tab.click('#zoom-whole');
  assert.equal(await zoomOf(tab), 1);
  assert.equal(await tab.$eval('#overview', (o) => o.hidden), true);
  assert.deepEqual(await tab.$$eval('#zoom button', (b) => b.map((button) => button.disabled)), [false, true, true]);
  await tab.close();
});

test('the zoomed picture is the window\'s at the zoomed size, pixel for pixel', { skip: !windowBuild && 'TARVIK_BUILD_DIR is not set' },
  async () => {
    const tab = await page.open(browser, (await sites.serve()).address, { scaleMode: 'sharp' });
    await page.emulate(tab, 'phone');
    await tab.evaluate(() => {
      const canvas = document.getElementById('screen');
      tarvik.module._tarvik_move_view(2, 0, 0, -300, -250);
      return canvas.width;
    });
    const canvas = await page.canvasPixels(tab);
    const [left, top, w, h] = await page.pictureArea(tab);
    const size = `${canvas.width * 2}x${canvas.height * 2}`;
    const shots = path.join(scratch, 'zoom-shots');
    execFileSync('bash', [windowShots, 'sharp', shots, size],
                 { env: { ...process.env, TARVIK_SOURCE_DIR: root }, stdio: ['ignore', 'ignore', 'inherit'] });
    // Read by ImageMagick, as the window wrote it (the browser's decoder
    // would manage its colours).
    const [shotWidth, shotHeight] = size.split('x').map(Number);
    const shot = { width: shotWidth, height: shotHeight,
                   data: execFileSync('convert', [path.join(shots, `sharp-${size}.png`), '-alpha', 'on', 'RGBA:-'],
                                      { maxBuffer: 1 << 26 }) };
    // The window centres the same area in its larger space.
    const windowLeft = Math.floor((shot.width - w) / 2), windowTop = Math.floor((shot.height - h) / 2);
    page.assertSamePixels(canvas, page.crop(shot, windowLeft - left, windowTop - top, canvas.width, canvas.height),
                          'the zoomed canvas against the window');
    await tab.close();
  });
