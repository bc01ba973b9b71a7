// The page as an installed app in Debian's chromium: it starts offline after
// one visit, chromium finds it installable, and its icon is the editor's own.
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

let browser;
const sites = page.ownSites(webDir);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvik-app-test-'));

const ownServer = () => sites.serve();

function startScreen() {
  const folder = path.join(scratch, 'start');
  fs.mkdirSync(folder, { recursive: true });
  fs.writeFileSync(path.join(folder, 'script'), 'screenshot start.png\n');
  execFileSync(replayProgram, ['script'], { cwd: folder, stdio: 'pipe' });
  return path.join(folder, 'start.png');
}

before(async () => {
  browser = await page.launchBrowser(path.join(scratch, 'profile'));
});

after(async () => {
  if (browser) await browser.close();
  sites.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

test('after one visit the page starts with the server gone, the editor and the drive there', async () => {
  const { server, address } = await ownServer();
  const tab = await page.open(browser, address);
  await page.drop(tab, { 'face.tvk': 'kept while offline' });
  await tab.evaluate(() => tarvik.drive.whenStored());
  await tab.evaluate(() => tarvik.offline);
  server.close();
  server.closeAllConnections();

  await tab.reload();
  await page.whenWaiting(tab);
  // The network is really gone: a file the page does not keep cannot be had.
  const fetched = await tab.evaluate(() => fetch('not-kept.txt').then((r) => r.status, () => 'failed'));
  assert.equal(fetched, 'failed');
  await page.assertScreenIs(tab, startScreen());
  assert.deepEqual(await page.driveNames(tab), ['FACE.TVK']);
  assert.deepEqual(await page.download(tab, 'FACE.TVK'), Buffer.from('kept while offline'));
  await tab.close();
});

test('chromium finds the page installable, with the file types it opens', async () => {
  const { address } = await ownServer();
  const tab = await page.open(browser, address);
  await tab.evaluate(() => tarvik.offline);
  const session = await tab.createCDPSession();
  try {
    const { installabilityErrors } = await session.send('Page.getInstallabilityErrors');
    assert.deepEqual(installabilityErrors, []);
    const { url, errors, data } = await session.send('Page.getAppManifest');
    assert.equal(url, `${address}manifest.webmanifest`);
    assert.deepEqual(errors, []);
    const manifest = JSON.parse(data);
    assert.equal(manifest.display, 'standalone');
    const accepted = Object.values(manifest.file_handlers[0].accept).flat().sort();
    assert.deepEqual(accepted, ['.pal', '.tvk']);
  } finally {
    await session.detach();
  }
  await tab.close();
});

// The system opens the app with files, each as a handle the page reads.
function launch(tab, files) {
  return tab.evaluate(async (given) => {
    const handles = given.map(([name, bytes]) => ({ getFile: async () => new File([new Uint8Array(bytes)], name) }));
    await window.launchWith({ files: handles });
  }, Object.entries(files).map(([name, bytes]) => [name, [...bytes]]));
}

test('files opened with the app go on drive C: and a new run opens them, unless that loses unsaved work', async () => {
  const { address } = await ownServer();
  const tab = await page.open(browser, address, { launchable: true });
  const image = fs.readFileSync(path.join(root, 'data/TARVIK.TVK'));
  // A palette as SAVE PALETTE writes one: 63 down to 48.
  const palette = Buffer.from(Array.from({ length: 16 }, (_, i) => `${63 - i}\r\n`).join(''), 'latin1');
  await launch(tab, { 'face.tvk': image, 'face.pal': palette });
  await page.whenWaiting(tab);
  assert.deepEqual(await page.driveNames(tab), ['FACE.PAL', 'FACE.TVK']);
  // As tarvik FACE.TVK --palette FACE.PAL starts: the scripted host's screen.
  const folder = path.join(scratch, 'launched');
  fs.mkdirSync(folder);
  fs.writeFileSync(path.join(folder, 'FACE.TVK'), image);
  fs.writeFileSync(path.join(folder, 'FACE.PAL'), palette);
  fs.writeFileSync(path.join(folder, 'script'), 'open-image FACE.TVK\nopen-palette FACE.PAL\npass\nscreenshot open.png\n');
  execFileSync(replayProgram, ['script'], { cwd: folder, stdio: 'pipe' });
  await page.assertScreenIs(tab, path.join(folder, 'open.png'));

  // A cell painted and not saved: the next file opened waits on the drive.
  await page.click(tab, [45, 60]);
  const painted = await page.screenPixels(tab);
  await launch(tab, { 'other.tvk': image });
  assert.deepEqual(await page.driveNames(tab), ['FACE.PAL', 'FACE.TVK', 'OTHER.TVK']);
  assert.match(await tab.$eval('#drive-message', (m) => m.textContent), /OTHER\.TVK is on drive C:, left for LOAD IMAGE/);
  await page.whenWaiting(tab);
  page.assertSamePixels(await page.screenPixels(tab), painted, 'the screen with the unsaved cell');
  await tab.close();
});

// Each cell of the editor's icon file, as the editor's own loader gives it
// (the drive's PNG of the file), is a square of the app's icons.
test("the app's icons are the editor's icon file, a cell a square", async () => {
  const { address } = await ownServer();
  const tab = await page.open(browser, address);
  const icon = fs.readFileSync(path.join(root, 'data/TARVIK.TVK'));
  await tab.evaluate(async (base64) => {
    const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
    await tarvik.drive.addAll([new File([bytes], 'TARVIK.TVK')]);
  }, icon.toString('base64'));
  const cells = await page.decodePng(tab, await page.download(tab, 'TARVIK.TVK', 'png'));
  assert.equal(cells.width, 20);
  const manifest = JSON.parse(fs.readFileSync(path.join(webDir, 'manifest.webmanifest'), 'utf8'));
  for (const { src, sizes } of manifest.icons) {
    const side = Number(sizes.split('x')[0]);
    const picture = await page.decodePng(tab, fs.readFileSync(path.join(webDir, src)));
    assert.equal(picture.width, side, src);
    assert.equal(picture.height, side, src);
    const scaled = { width: side, height: side, data: Buffer.alloc(side * side * 4) };
    for (let y = 0; y < side; ++y) {
      for (let x = 0; x < side; ++x) {
        const from = (Math.floor((y * 20) / side) * 20 + Math.floor((x * 20) / side)) * 4;
        cells.data.copy(scaled.data, (y * side + x) * 4, from, from + 4);
      }
    }
    page.assertSamePixels(picture, scaled, src);
  }
  await tab.close();
});

// A copy of the site, as a new build leaves it: page.js changed, and the
// service worker written again with the new version, as the build writes it.
function newVersionOf(folder) {
  fs.appendFileSync(path.join(folder, 'page.js'), '\nwindow.tarvikNewVersion = true;\n');
  const worker = fs.readFileSync(path.join(folder, 'offline.js'), 'utf8');
  const files = /^const FILES = \[(.*)\];$/m.exec(worker)[1].replace(/'/g, '').split(', ');
  fs.unlinkSync(path.join(folder, 'offline.js'));
  execFileSync('cmake', [`-DSITE=${folder}`, `-DSOURCE=${path.join(root, 'platform/web/offline.js')}`,
                         `-DFILES=${files.join(',')}`, '-P', path.join(root, 'platform/web/site_version.cmake')]);
}

const versionOf = (tab) => tab.evaluate(async () => (await caches.keys()).filter((name) => name.startsWith('tarvik-')));

test('a new version takes over at the start after it is found, whole: no start mixes files of two versions', async () => {
  const site = fs.mkdtempSync(path.join(scratch, 'site-'));
  fs.cpSync(webDir, site, { recursive: true });
  const { address } = await sites.serve(site);
  let tab = await page.open(browser, address);
  await tab.evaluate(() => tarvik.offline);
  const [old] = await versionOf(tab);
  await tab.close();

  newVersionOf(site);
  // This start finds the new version: it is fetched whole while the old one
  // still serves every file of this page.
  tab = await page.open(browser, address);
  assert.equal(await tab.evaluate(() => window.tarvikNewVersion), undefined);
  await tab.waitForFunction(async () => {
    const registration = await navigator.serviceWorker.getRegistration();
    return registration && registration.waiting && registration.waiting.state === 'installed';
  }, { timeout: 10000 });
  await tab.close();

  // The next start is the new version's, every file of it; the old cache is gone.
  tab = await page.open(browser, address);
  assert.equal(await tab.evaluate(() => window.tarvikNewVersion), true);
  const now = await versionOf(tab);
  assert.equal(now.length, 1);
  assert.notEqual(now[0], old);
  const served = await tab.evaluate(() => fetch('page.js').then((r) => r.text()));
  assert.match(served, /tarvikNewVersion/);
  await tab.close();
});
