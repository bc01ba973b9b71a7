// The page on the devices people have: phones held both ways, a laptop, a 4K
// screen; a finger, a pen, an on-screen keyboard, a keyboard alone, and a
// screen reader's view (axe-core, the live region).
// Run with: node --test tests/platform/web/  (after building build/web and build/release)
'use strict';

const { test, before, after, afterEach } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const { serve } = require('../../../platform/web/static_server.js');
const page = require('./page_driver.js');

const root = path.resolve(__dirname, '../../..');
const webDir = path.resolve(process.env.TARVIK_WEB_DIR || path.join(root, 'build/web/site'));
const replayProgram = path.resolve(process.env.TARVIK_REPLAY || path.join(root, 'build/release/tarvik-replay'));
const axeSource = fs.readFileSync(require.resolve('axe-core/axe.min.js'), 'utf8');

const { strip, cell, saveImage, loadImage, clickLine } = page.PLACES;

let server;
let browser;
let address;
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvik-web-devices-'));

before(async () => {
  server = await serve(webDir);
  address = `http://127.0.0.1:${server.address().port}/`;
  browser = await page.launchBrowser(path.join(scratch, 'profile'));
});

// A test that failed leaves its tab open, which would hold the drive (one
// page at a time has it) from the tests after it, and may leave files; each
// test starts with an empty drive.
afterEach(async () => {
  for (const tab of await browser.pages()) if (tab.url().startsWith(address)) await tab.close();
  const tab = await page.open(browser, address);
  await removeFiles(tab, await page.driveNames(tab));
  await tab.close();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

// Runs a script in a fresh folder and gives back the folder's files.
function replay(name, lines) {
  const folder = path.join(scratch, name);
  fs.mkdirSync(folder);
  fs.writeFileSync(path.join(folder, 'script'), lines.join('\n') + '\n');
  execFileSync(replayProgram, ['script'], { cwd: folder, stdio: 'pipe' });
  fs.unlinkSync(path.join(folder, 'script'));
  return Object.fromEntries(fs.readdirSync(folder).map((file) => [file, fs.readFileSync(path.join(folder, file))]));
}

async function openOn(device, options) {
  const tab = await page.open(browser, address, options);
  await page.emulate(tab, device);
  return tab;
}

async function tap(tab, point) {
  const [x, y] = await page.pagePoint(tab, point);
  await tab.touchscreen.tap(x, y);
  await page.whenWaiting(tab);
}

// What an on-screen keyboard sends: committed text, a composition and its
// end, and keys that say only that they are keys (Android's 229).
async function withSession(tab, action) {
  const session = await tab.createCDPSession();
  try {
    await action(session);
  } finally {
    await session.detach();
  }
}
const insertText = (tab, text) => withSession(tab, (s) => s.send('Input.insertText', { text }));
async function compose(tab, steps, committed) {
  await withSession(tab, async (session) => {
    for (const text of steps)
      await session.send('Input.imeSetComposition', { text, selectionStart: text.length, selectionEnd: text.length });
    await session.send('Input.insertText', { text: committed });
  });
}
async function unnamedKey(tab, keyCode) {
  await withSession(tab, async (session) => {
    for (const type of ['rawKeyDown', 'keyUp'])
      await session.send('Input.dispatchKeyEvent', { type, key: 'Unidentified', windowsVirtualKeyCode: keyCode });
  });
}

const activeId = (tab) => tab.evaluate(() => document.activeElement && document.activeElement.id);
const liveWords = (tab) => tab.$eval('#said', (region) => region.textContent);

async function removeFiles(tab, names) {
  for (const name of names) await tab.evaluate((n) => tarvik.drive.remove(n), name);
  await tab.evaluate(() => tarvik.drive.whenStored());
}

const devices = Object.keys(page.DEVICES);

test('at every viewport the picture lies wholly inside it and fills nine tenths of its limiting side', async () => {
  const tab = await page.open(browser, address, { scaleMode: null });
  for (const device of devices) {
    await page.emulate(tab, device);
    const { width, height } = page.DEVICES[device];
    const [canvas, picture, pageSize] = await tab.evaluate(() => [
      document.getElementById('screen').getBoundingClientRect().toJSON(), tarvik.pictureBox(),
      [document.documentElement.scrollWidth, document.documentElement.scrollHeight]]);
    const inside = (box) => box.left >= 0 && box.top >= 0 && box.left + box.width <= width + 0.01 &&
      box.top + box.height <= height + 0.01;
    assert.ok(inside(canvas), `${device}: the canvas at ${JSON.stringify(canvas)}`);
    assert.ok(inside(picture), `${device}: the picture at ${JSON.stringify(picture)}`);
    assert.deepEqual(pageSize, [width, height], `${device}: the page does not scroll`);
    // The picture is 4:3; the viewport's side that limits it is the one it
    // would touch on its own.
    const filled = width * 3 < height * 4 ? picture.width / width : picture.height / height;
    assert.ok(filled >= 0.9, `${device}: the picture fills ${(filled * 100).toFixed(1)} %`);
    assert.ok(Math.abs(picture.width / picture.height - 4 / 3) < 0.01, `${device}: the picture keeps 4:3`);
    // The panel's controls are beside, below, or behind a button that is itself in view.
    const reachable = await tab.evaluate(() => {
      const box = (id) => document.getElementById(id).getBoundingClientRect();
      const seen = (b) => b.width > 0 && b.height > 0 && b.right <= innerWidth + 0.01 && b.bottom <= innerHeight + 0.01;
      return document.body.dataset.layout === 'drawer' ? seen(box('drive-toggle')) : seen(box('drive-heading'));
    });
    assert.ok(reachable, `${device}: the panel or its button is in view`);
  }
  await tab.close();
});

test('a tap paints a cell, a short tap too, a pen paints; a name typed on an on-screen keyboard saves', async () => {
  for (const device of ['phone', 'phone-landscape']) {
    const tab = await openOn(device);
    await tap(tab, strip(4));
    await tap(tab, cell(3, 4));
    // A tap whose press and release come in one go still reaches the editor's pass.
    await tab.evaluate(async (x, y) => {
      const canvas = document.getElementById('screen');
      const at = { clientX: x, clientY: y, pointerType: 'touch', pointerId: 7, isPrimary: true, bubbles: true };
      canvas.dispatchEvent(new PointerEvent('pointerdown', { ...at, buttons: 1, button: 0 }));
      canvas.dispatchEvent(new PointerEvent('pointerup', { ...at, buttons: 0, button: 0 }));
    }, ...await page.pagePoint(tab, cell(5, 6)));
    await page.whenWaiting(tab);
    // The pen's tip.
    const [penX, penY] = await page.pagePoint(tab, cell(7, 8));
    await withSession(tab, async (session) => {
      for (const type of ['mouseMoved', 'mousePressed', 'mouseReleased'])
        await session.send('Input.dispatchMouseEvent', {
          type, x: penX, y: penY, button: type === 'mouseMoved' ? 'none' : 'left', buttons: type === 'mousePressed' ? 1 : 0,
          clickCount: 1, pointerType: 'pen' });
    });
    await page.whenWaiting(tab);
    assert.equal(await tab.evaluate(() => [window.scrollX, window.scrollY].join()), '0,0');

    // SAVE IMAGE brings up the keyboard: the hidden field has the focus, and
    // the live region asks the question.
    await tap(tab, saveImage);
    assert.equal(await activeId(tab), 'keys', `${device}: the field has the focus`);
    assert.equal(await liveWords(tab), 'Save image as:');
    // Text committed whole, a composed word, a Backspace and an arrow that
    // come only as edits or nameless keys, Esc, and Enter.
    await insertText(tab, 'qq');
    await tab.keyboard.press('Escape');  // clears the line
    await insertText(tab, 'ta');
    await compose(tab, ['p', 'pz'], 'pz');
    await unnamedKey(tab, 8);  // Backspace: deletes z
    await page.whenWaiting(tab);
    await tab.keyboard.press('ArrowLeft');
    // The caret moved, as a swipe on the space bar moves it: Left; the field
    // puts its caret back once it has handed the press on.
    const caret = await tab.$eval('#keys', (field) => field.selectionStart);
    await tab.$eval('#keys', (field) => field.setSelectionRange(field.selectionStart - 1, field.selectionStart - 1));
    await tab.waitForFunction((at) => document.getElementById('keys').selectionStart === at, {}, caret);
    await page.whenWaiting(tab);
    await tab.keyboard.press('ArrowRight');
    await insertText(tab, 'P');  // overwrites p
    await tab.keyboard.press('Enter');
    await page.whenWaiting(tab);
    assert.equal(await activeId(tab), 'screen', `${device}: the keyboard goes away`);
    assert.equal(await liveWords(tab), '');

    const expected = replay(`tap-${device}`, [clickLine(strip(4)), clickLine(cell(3, 4)), clickLine(cell(5, 6)),
                                              clickLine(cell(7, 8)), 'type qq', 'key Esc', 'type tapz', 'key Backspace',
                                              'key Left', 'key Left', 'key Right', 'type P', 'key Enter',
                                              clickLine(saveImage)]);
    assert.deepEqual(Object.keys(expected), ['TAP.TVK']);
    assert.deepEqual(await page.driveNames(tab), ['TAP.TVK']);
    assert.deepEqual(await page.download(tab, 'TAP.TVK'), expected['TAP.TVK'], `${device}: the saved bytes`);
    await removeFiles(tab, ['TAP.TVK']);
    await tab.close();
  }
});

test('a drag of a finger paints the cells it crosses and the page neither scrolls nor selects', async () => {
  const tab = await openOn('phone');
  await tap(tab, strip(2));
  const from = await page.pagePoint(tab, cell(2, 10));
  const to = await page.pagePoint(tab, cell(12, 10));
  await tab.touchscreen.touchStart(...from);
  for (let step = 1; step <= 10; ++step)
    await tab.touchscreen.touchMove(from[0] + ((to[0] - from[0]) * step) / 10, from[1]);
  await tab.touchscreen.touchEnd();
  await page.whenWaiting(tab);
  const shown = await page.screenPixels(tab);
  for (let i = 2; i <= 12; ++i) {
    const [x, y] = cell(i, 10);
    assert.equal(shown.data.readUInt32BE((y * 640 + x) * 4), 0x00AA00FF, `cell ${i} painted green`);
  }
  assert.equal(await tab.evaluate(() => [window.scrollX, window.scrollY, getSelection().toString()].join()), '0,0,');
  assert.equal(await tab.$eval('#stage', (stage) => getComputedStyle(stage).touchAction), 'none');
  await tab.close();
});

// The controls of the panel with one file on the drive, in the order Tab
// reaches them, by their names.
const panelControls = ['Undo', 'Redo', 'Undo with Ctrl+Z and Ctrl+Y', 'Zoom in', 'Download FACE.TVK', 'Download FACE.png, the picture of FACE.TVK', 'Delete FACE.TVK',
                       'Add files…', 'Download the drive as a ZIP', 'Picture', 'Make a link to this icon',
                       'Download this run as a script'];

async function focusedName(tab) {
  return tab.evaluate(() => {
    const element = document.activeElement;
    if (!element || element === document.body) return null;
    if (element.id === 'screen') return 'screen';
    if (element.labels && element.labels.length) return element.labels[0].textContent.trim();
    return element.getAttribute('aria-label') || element.textContent.trim();
  });
}

// Tab from the editor's screen until it comes back, the names on the way.
async function tabWalk(tab) {
  const names = [];
  for (let i = 0; i < 20; ++i) {
    await tab.keyboard.press('Tab');
    const name = await focusedName(tab);
    if (name === 'screen') return names;
    if (name !== null) names.push(name);
  }
  assert.fail(`Tab never came back to the screen: ${names.join(', ')}`);
}

test('Tab leaves the screen, reaches every control of the panel by name and comes back; a ring shows', async () => {
  const tab = await page.open(browser, address);
  await page.click(tab, saveImage);
  await page.type(tab, 'face');
  await page.press(tab, 'Enter');
  await page.whenWaiting(tab);
  await tab.waitForFunction(() => document.querySelector('#files a.png[href]'));

  const ring = () => tab.$eval('#frame', (frame) => getComputedStyle(frame).boxShadow);
  assert.equal(await focusedName(tab), 'screen');
  assert.deepEqual(await tabWalk(tab), panelControls);
  assert.notEqual(await ring(), 'none', 'the ring around the screen');
  await tab.keyboard.down('Shift');
  assert.deepEqual(await tabWalk(tab), [...panelControls].reverse());
  await tab.keyboard.up('Shift');
  await tab.focus('#add-files');
  assert.equal(await ring(), 'none', 'no ring while the panel has the focus');

  // From the prompt's field too: Tab goes to the panel, Shift-Tab back to the
  // screen, and the keys go on to the prompt.
  await tab.focus('#screen');
  await page.click(tab, saveImage);
  assert.equal(await activeId(tab), 'keys');
  assert.notEqual(await ring(), 'none', 'the ring while the field has the focus');
  await tab.keyboard.press('Tab');
  assert.equal(await focusedName(tab), panelControls[0]);
  await tab.keyboard.down('Shift');
  await tab.keyboard.press('Tab');
  await tab.keyboard.up('Shift');
  assert.equal(await activeId(tab), 'screen');
  await page.type(tab, 'tabbed');
  await page.press(tab, 'Enter');
  await page.whenWaiting(tab);
  assert.deepEqual(await page.driveNames(tab), ['FACE.TVK', 'TABBED.TVK']);
  await removeFiles(tab, ['TABBED.TVK']);

  // Where the panel is behind a button: the button opens it, Tab walks it,
  // Esc puts it away and gives the button the focus.
  await page.emulate(tab, 'laptop-zoomed');
  assert.equal(await tab.evaluate(() => document.body.dataset.layout), 'drawer');
  await tab.focus('#screen');
  assert.deepEqual(await tabWalk(tab), ['Drive C:']);
  await tab.keyboard.press('Tab');
  await tab.keyboard.press('Enter');
  assert.equal(await focusedName(tab), 'Back to the editor');
  // The delete of TABBED.TVK above left its undo offered under the list.
  const drawerControls = [...panelControls];
  drawerControls.splice(drawerControls.indexOf('Picture'), 0, 'Undo delete');
  const walked = [];
  for (let i = 0; i < drawerControls.length; ++i) {
    await tab.keyboard.press('Tab');
    walked.push(await focusedName(tab));
  }
  assert.deepEqual(walked, drawerControls);
  await tab.keyboard.press('Escape');
  assert.equal(await focusedName(tab), 'Drive C:');
  assert.equal(await tab.$eval('#drive', (panel) => getComputedStyle(panel).visibility), 'hidden');
  await removeFiles(tab, ['FACE.TVK']);
  await tab.close();
});

async function axeViolations(tab) {
  if (!await tab.evaluate(() => Boolean(window.axe))) await tab.addScriptTag({ content: axeSource });
  const violations = await tab.evaluate(async () => (await axe.run(document)).violations.map(
    (v) => `${v.id}: ${v.help} (${v.nodes.map((n) => n.target.join(' ')).join('; ')})`));
  return violations;
}

test('axe-core finds no violations at the start, with files, with the panel opened, and at the error end', async () => {
  for (const scheme of ['dark', 'light']) {
    const tab = await page.open(browser, address);
    await tab.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme }]);
    assert.deepEqual(await axeViolations(tab), [], `${scheme}: at the start`);

    const made = replay(`axe-${scheme}`, ['type face', 'key Enter', clickLine(saveImage)]);
    const face = path.join(scratch, `axe-${scheme}`, 'face.tvk');
    fs.writeFileSync(face, made['FACE.TVK']);
    await page.upload(tab, face);
    await page.drop(tab, { 'colours.pal': '0\n1\n' });
    await tab.waitForFunction(() => document.querySelector('#files a.png[href]'));
    assert.deepEqual(await axeViolations(tab), [], `${scheme}: with files listed`);

    await page.emulate(tab, 'phone-landscape');
    await tab.click('#drive-toggle');
    assert.deepEqual(await axeViolations(tab), [], `${scheme}: the panel opened over the stage`);
    await tab.click('#drive-close');
    await page.emulate(tab, 'laptop');

    await page.click(tab, loadImage);
    await page.type(tab, 'nofile');
    await page.press(tab, 'Enter');
    await tab.waitForFunction(() => tarvik.idle && tarvik.phase === 2);
    assert.deepEqual(await axeViolations(tab), [], `${scheme}: at the error's report`);
    await page.press(tab, 'Escape');
    await tab.waitForFunction(() => tarvik.idle && tarvik.phase === 3);
    assert.deepEqual(await axeViolations(tab), [], `${scheme}: once the run has ended`);
    await removeFiles(tab, ['FACE.TVK', 'COLOURS.PAL']);
    await tab.close();
  }
});

test('the live region says the question, a refused line and the question, the report and "Hit any key"', async () => {
  const tab = await page.open(browser, address);
  await page.click(tab, loadImage);
  assert.equal(await liveWords(tab), 'Load image as:');
  await page.type(tab, 'abc');
  await page.whenWaiting(tab);
  assert.equal(await liveWords(tab), 'Load image as:', 'typing says nothing new');
  await page.type(tab, ',d');  // two items: the line is refused
  await page.press(tab, 'Enter');
  await page.whenWaiting(tab);
  assert.equal(await liveWords(tab), 'Redo from start\nLoad image as:');
  await page.type(tab, 'nofile');
  await page.press(tab, 'Enter');
  await tab.waitForFunction(() => tarvik.idle && tarvik.phase === 2);
  assert.equal(await liveWords(tab),
               'File not found in module TARVIK   at address 0000:0000\nHit any key to return to system');
  assert.equal(await tab.$eval('#said', (region) => region.getAttribute('role')), 'status');
  assert.equal(await activeId(tab), 'keys', 'the keyboard comes up for "Hit any key"');
  await page.press(tab, 'Escape');
  await tab.waitForFunction(() => tarvik.idle && tarvik.phase === 3);
  assert.equal(await liveWords(tab), '');
  assert.equal(await activeId(tab), 'restart-button', 'the offer of a new run has the focus');
  await tab.close();
});

test('the panel follows the light and dark schemes; the panel slides only where motion is welcome', async () => {
  const tab = await openOn('phone-landscape');
  const look = async (scheme, motion) => {
    await tab.emulateMediaFeatures([{ name: 'prefers-color-scheme', value: scheme },
                                    { name: 'prefers-reduced-motion', value: motion }]);
    return tab.$eval('#drive', (panel) => [getComputedStyle(panel).backgroundColor,
                                           getComputedStyle(panel).transitionDuration]);
  };
  const [dark, moving] = await look('dark', 'no-preference');
  const [light, still] = await look('light', 'reduce');
  assert.notEqual(dark, light);
  assert.notEqual(moving, '0s');
  assert.equal(still, '0s');
  await tab.close();
});
