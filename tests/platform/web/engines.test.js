// The page as every user has it, in the engine TARVIK_ENGINE names
// (chromium, firefox or webkit: engines.js): the first frame, painting,
// undo, the prompt typed, save and load, the drive across a reload, upload
// and download, ZIP, a share link, the offline start, and the layouts at a
// phone's and a desktop's size, each against what tarvik-replay shows and
// writes for the same input. The browser stage runs it once for each engine.
// Run with: TARVIK_ENGINE=firefox node --test tests/platform/web/engines.test.js
//           (WebKit under an X display: xvfb-run -a)
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync } = require('node:child_process');
const engines = require('./engines.js');
const { PLACES, ownSites, assertSamePixels } = require('./page_driver.js');

const root = path.resolve(__dirname, '../../..');
const webDir = path.resolve(process.env.TARVIK_WEB_DIR || path.join(root, 'build/web/site'));
const replayProgram = path.resolve(process.env.TARVIK_REPLAY || path.join(root, 'build/release/tarvik-replay'));
const engineName = process.env.TARVIK_ENGINE || 'chromium';
const { strip, cell, increase, saveImage, savePalette, loadImage, clickLine } = PLACES;

let browser;
const sites = ownSites(webDir);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), `tarvik-${engineName}-test-`));

before(async () => {
  browser = await engines.launch(engineName, scratch);
});

after(async () => {
  if (browser) await browser.close();
  sites.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

// Runs a script in a fresh folder holding the files given; the folder.
function replay(name, lines, files = {}) {
  const folder = path.join(scratch, name);
  fs.mkdirSync(folder);
  for (const [file, bytes] of Object.entries(files)) fs.writeFileSync(path.join(folder, file), bytes);
  fs.writeFileSync(path.join(folder, 'script'), lines.join('\n') + '\n');
  execFileSync(replayProgram, ['script'], { cwd: folder, stdio: 'pipe' });
  return folder;
}

// A screenshot of the replay, read by ImageMagick.
function pngPixels(file) {
  const [width, height] = execFileSync('identify', ['-format', '%w %h', file], { encoding: 'utf8' }).split(' ').map(Number);
  return { width, height, data: execFileSync('convert', [file, '-alpha', 'on', 'RGBA:-'], { maxBuffer: 1 << 24 }) };
}

async function assertScreenIs(tab, file) {
  assertSamePixels(await engines.screenPixels(tab), pngPixels(file), `${engineName}: the screen against ${file}`);
}

const open = async (address, size) => engines.open(browser, address || (await sites.serve()).address, size);

async function typeAt(tab, command, name) {
  await engines.click(tab, command);
  await tab.type(name);
  await tab.press('Enter');
  await engines.whenWaiting(tab);
}

// The bytes of a drive file, as the list's download link gives them.
async function driveFile(tab, name) {
  const base64 = await tab.waitFor(async (n) => {
    const link = document.querySelector(`#files li[data-name="${n}"] a.download`);
    if (!link || !link.href) return null;
    const bytes = new Uint8Array(await (await fetch(link.href)).arrayBuffer());
    return btoa(String.fromCharCode(...bytes)) || 'empty';
  }, name);
  return base64 === 'empty' ? Buffer.alloc(0) : Buffer.from(base64, 'base64');
}

const stored = (tab) => tab.evaluate(() => tarvik.drive.whenStored());

test(`${engineName}: the first frame is the start-up screen, pixel for pixel`, async () => {
  const tab = await open();
  await assertScreenIs(tab, path.join(replay('start', ['screenshot start.png']), 'start.png'));
  await tab.close();
});

test(`${engineName}: clicks paint and step a colour, Ctrl+Z and the Undo button undo, as in the replay`, async () => {
  const tab = await open();
  const presses = [strip(4), cell(3, 4), cell(12, 9), increase];
  for (const point of presses) await engines.click(tab, point);
  await tab.press('z', ['Control']);
  await engines.whenWaiting(tab);
  await tab.clickOn('#undo');
  await engines.whenWaiting(tab);
  const lines = presses.map(clickLine);
  await assertScreenIs(tab, path.join(replay('undo', [...lines, 'undo', 'undo', 'screenshot undo.png']), 'undo.png'));
  await tab.close();
});

test(`${engineName}: names typed at the prompt save and load; the drive is kept across a reload`, async () => {
  const tab = await open();
  await engines.click(tab, strip(2));
  await engines.click(tab, cell(0, 0));
  await engines.click(tab, increase);
  await typeAt(tab, saveImage, 'face');
  await typeAt(tab, savePalette, 'face.pal');
  const folder = replay('save', [clickLine(strip(2)), clickLine(cell(0, 0)), clickLine(increase),
                                 'type face', 'key Enter', clickLine(saveImage), 'type face.pal', 'key Enter',
                                 clickLine(savePalette)]);
  assert.deepEqual(await engines.driveNames(tab), ['FACE.PAL', 'FACE.TVK']);
  assert.deepEqual(await driveFile(tab, 'FACE.TVK'), fs.readFileSync(path.join(folder, 'FACE.TVK')));
  assert.deepEqual(await driveFile(tab, 'FACE.PAL'), fs.readFileSync(path.join(folder, 'FACE.PAL')));
  await stored(tab);
  await tab.reload();
  await engines.whenWaiting(tab);
  assert.deepEqual(await engines.driveNames(tab), ['FACE.PAL', 'FACE.TVK']);
  await typeAt(tab, loadImage, 'face');
  const loaded = replay('load', ['type face', 'key Enter', clickLine(loadImage), 'screenshot loaded.png'],
                        { 'FACE.TVK': fs.readFileSync(path.join(folder, 'FACE.TVK')) });
  await assertScreenIs(tab, path.join(loaded, 'loaded.png'));
  await tab.close();
});

test(`${engineName}: a file uploaded loads; the drive downloads as a ZIP that restores it on another drive`, async () => {
  const made = replay('made', [clickLine(strip(9)), clickLine(cell(5, 6)), 'type pic', 'key Enter', clickLine(saveImage)]);
  const upload = path.join(scratch, 'pic.tvk');
  fs.copyFileSync(path.join(made, 'PIC.TVK'), upload);
  const tab = await open();
  await tab.upload('#upload', upload);
  await tab.waitFor(() => Boolean(document.querySelector('#files li[data-name="PIC.TVK"]')));
  await typeAt(tab, loadImage, 'pic');
  await assertScreenIs(tab, path.join(replay('uploaded', ['type pic', 'key Enter', clickLine(loadImage),
                                                           'screenshot shown.png'], { 'PIC.TVK': fs.readFileSync(upload) }),
                                      'shown.png'));
  const file = await engines.downloadBy(tab, '#files li[data-name="PIC.TVK"] a.download');
  assert.equal(file.name, 'PIC.TVK');
  assert.deepEqual(file.bytes, fs.readFileSync(upload));
  const zip = await engines.downloadBy(tab, '#download-zip');
  assert.equal(zip.name, 'tarvik-drive.zip');
  const listed = execFileSync('python3', ['-c', `
import io, sys, zipfile
z = zipfile.ZipFile(io.BytesIO(sys.stdin.buffer.read()))
assert z.testzip() is None
sys.stdout.write(' '.join(i.filename + ':' + z.read(i).hex() for i in z.infolist()))`], { input: zip.bytes, encoding: 'utf8' });
  assert.equal(listed, `PIC.TVK:${fs.readFileSync(upload).toString('hex')}`);
  await tab.close();

  const other = await open();
  const archive = path.join(scratch, 'tarvik-drive.zip');
  fs.writeFileSync(archive, zip.bytes);
  await other.upload('#upload', archive);
  await other.waitFor(() => Boolean(document.querySelector('#files li[data-name="PIC.TVK"]')));
  assert.deepEqual(await driveFile(other, 'PIC.TVK'), fs.readFileSync(upload));
  await other.close();
});

test(`${engineName}: a share link opens the icon and its palette on another drive`, async () => {
  const tab = await open();
  await engines.click(tab, strip(13));
  await engines.click(tab, cell(6, 6));
  await engines.click(tab, increase);
  await tab.clickOn('#share-button');
  const link = new URL(await tab.waitFor(() => document.getElementById('share-link').value));
  await tab.close();

  const opened = await open((await sites.serve()).address + link.hash);
  assert.deepEqual(await engines.driveNames(opened), ['ICON.PAL', 'ICON.TVK']);
  const model = replay('shared', [clickLine(strip(13)), clickLine(cell(6, 6)), clickLine(increase),
                                  'type icon', 'key Enter', clickLine(saveImage), 'type icon.pal', 'key Enter',
                                  clickLine(savePalette)]);
  const expected = replay('link', ['open-image ICON.TVK', 'open-palette ICON.PAL', 'pass', 'screenshot start.png'],
                          { 'ICON.TVK': fs.readFileSync(path.join(model, 'ICON.TVK')),
                            'ICON.PAL': fs.readFileSync(path.join(model, 'ICON.PAL')) });
  await assertScreenIs(opened, path.join(expected, 'start.png'));
  await opened.close();
});

test(`${engineName}: after one visit the page starts with the server gone`, async () => {
  const { server, address } = await sites.serve();
  const tab = await open(address);
  await tab.evaluate(() => tarvik.offline);
  await engines.click(tab, cell(1, 1));
  server.close();
  server.closeAllConnections();
  await tab.reload();
  await engines.whenWaiting(tab);
  assert.equal(await tab.evaluate(() => fetch('not-kept.txt').then((r) => r.status, () => 'failed')), 'failed');
  await assertScreenIs(tab, path.join(replay('offline', ['screenshot start.png']), 'start.png'));
  await tab.close();
});

test(`${engineName}: at a phone's size the panel is below the picture, at a desktop's beside it`, async () => {
  const tab = await open();
  for (const [asked, height, layout] of [[375, 667, 'below'], [1280, 800, 'beside']]) {
    await tab.resize(asked, height);
    await tab.waitFor((l) => document.body.dataset.layout === l, layout);
    await tab.waitFor(() => {
      const canvas = document.getElementById('screen'), stage = document.getElementById('stage');
      return canvas.width === Math.round(stage.clientWidth * devicePixelRatio);
    });
    const [picture, [width, innerHeight]] = await tab.evaluate(() => [tarvik.pictureBox(), [innerWidth, innerHeight]]);
    // MiniBrowser's window is never narrower than its tool bar: 447 CSS pixels.
    assert.ok(width === asked || (engineName === 'webkit' && asked < width && width < 480), `${width} wide`);
    assert.equal(innerHeight, height);
    assert.ok(picture.left >= 0 && picture.top >= 0 && picture.left + picture.width <= width + 0.01,
              `${width} by ${height}: the picture at ${JSON.stringify(picture)}`);
    assert.ok(picture.width >= 0.9 * Math.min(width, (height * 4) / 3), `${width} by ${height}: ${picture.width} wide`);
    // A click lands on the picture point under it at this size too.
    await engines.click(tab, strip(layout === 'below' ? 3 : 5));
    await engines.click(tab, cell(layout === 'below' ? 2 : 8, 2));
  }
  const lines = [clickLine(strip(3)), clickLine(cell(2, 2)), clickLine(strip(5)), clickLine(cell(8, 2)), 'screenshot sizes.png'];
  await assertScreenIs(tab, path.join(replay('sizes', lines), 'sizes.png'));
  await tab.close();
});

// What the engines differ in, where the page relies on it (docs/browser.md).
test(`${engineName}: the features the page relies on are as its guide says for this engine`, async () => {
  const tab = await open();
  const features = await tab.evaluate(() => ({
    launchQueue: 'launchQueue' in window,
    coalescedEvents: typeof PointerEvent.prototype.getCoalescedEvents === 'function',
    serviceWorker: 'serviceWorker' in navigator,
    locks: Boolean(navigator.locks),
    rawInflate: (() => { try { return Boolean(new DecompressionStream('deflate-raw')); } catch { return false; } })(),
  }));
  const chromium = engineName === 'chromium';
  assert.deepEqual(features, { launchQueue: chromium, coalescedEvents: true, serviceWorker: true,
                               locks: true, rawInflate: true });
  await tab.close();
});
