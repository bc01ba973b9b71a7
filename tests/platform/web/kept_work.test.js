// Unsaved work in the page: kept in the drive's store however the page is
// left, offered at the next visit, and brought back as the screen was, which
// the scripted host running the same presses shows (and the next arrow
// press gives both the same colour).
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const path = require('node:path');
const page = require('./page_driver.js');

const webDir = path.resolve(process.env.TARVIK_WEB_DIR || path.join(__dirname, '../../../build/web/site'));
const replayProgram = path.resolve(process.env.TARVIK_REPLAY || path.join(__dirname, '../../../build/release/tarvik-replay'));
const { strip, cell, increase, decrease, exit, savePalette, saveImage, loadPalette, clickLine } = page.PLACES;

const setting = page.testSetting('kept-test', webDir, { before, after });
const { sites, scratch } = setting;

// A palette of fractions, -1 (the start's colour stays) and 7.
const ODD_PALETTE = Buffer.from(['0', '1.5', '2', '-1', '4', '5.25', '6', '7', '8', '9', '10', '11', '12.5', '13', '14', '15']
  .map((value) => `${value}\r\n`).join(''), 'latin1');

// Presses, each a point, with the name a prompt it opens is given.
const stepped = [{ at: strip(8) }, { at: increase }, { at: increase }, { at: strip(6) }, { at: increase },
                 { at: cell(4, 4) }, { at: strip(11) }, { at: cell(3, 4) }, { at: cell(12, 17) }];
const loaded = [{ at: cell(1, 1) }, { at: loadPalette, name: 'odd.pal' }, { at: strip(5) }, { at: increase },
                { at: cell(2, 9) }, { at: strip(11) }];

async function pressAll(tab, presses) {
  for (const { at, name } of presses) {
    await page.click(tab, at);
    if (!name) continue;
    await page.type(tab, name);
    await page.press(tab, 'Enter');
    await page.whenWaiting(tab);
  }
}

// The same presses for the scripted host: a name is typed ahead of its press.
const scriptOf = (presses) => presses.flatMap(({ at, name }) => [...(name ? [`type ${name}`, 'key Enter'] : []), clickLine(at)]);

function replayedScreen(presses, more = []) {
  const folder = page.replayIn(replayProgram, scratch, { 'ODD.PAL': ODD_PALETTE }, [...scriptOf(presses), ...more, 'screenshot end.png']);
  return path.join(folder, 'end.png');
}

// Leaves the page as a reload does, answering the question before leaving;
// gives back the kinds of the questions asked.
async function reload(tab) {
  const asked = [];
  const answer = (dialog) => {
    asked.push(dialog.type());
    dialog.accept();
  };
  tab.on('dialog', answer);
  await tab.reload();
  tab.off('dialog', answer);
  await page.whenWaiting(tab);
  return asked;
}

const offered = (tab) => tab.$eval('#kept', (offer) => !offer.hidden);
const keptFiles = (tab) => tab.evaluate(() => ['.recovered.tvk', '.recovered.pal', '.recovered.tab']
  .filter((name) => tarvik.drive.bytesOrNone(name)));
const storeIdle = (tab) => tab.waitForFunction(() => !tarvik.drive.workTimer && !tarvik.drive.storing);

// The page of the next visit offers the work; recovered, it shows the screen
// the presses left, and after one more press on an arrow the screen they and
// the press give.
async function recoverAndCompare(tab, presses, how) {
  assert.equal(await offered(tab), true, `${how}: the next visit offers the work`);
  assert.deepEqual(await page.driveNames(tab), presses === loaded ? ['ODD.PAL'] : [], `${how}: the kept files are not listed`);
  await tab.click('#kept-recover');
  await page.whenWaiting(tab);
  assert.equal(await offered(tab), false);
  await page.assertScreenIs(tab, replayedScreen(presses));
  await page.click(tab, increase);
  await page.assertScreenIs(tab, replayedScreen(presses, [clickLine(increase)]));
}

// Leaves the page once its store is up to date, and recovers the work at the
// next visit.
async function reloadAndRecover(tab) {
  await storeIdle(tab);
  await reload(tab);
  await tab.click('#kept-recover');
  await page.whenWaiting(tab);
}

async function freshTab(presses) {
  const { address } = await sites.serve();
  const tab = await page.open(setting.browser, address);
  if (presses === loaded) await page.drop(tab, { 'odd.pal': ODD_PALETTE.toString('latin1') });
  await pressAll(tab, presses);
  return { tab, address };
}

test('a reload keeps the work; the question before leaving comes only while the store is behind', async () => {
  const { tab } = await freshTab(stepped);
  await storeIdle(tab);
  assert.deepEqual(await keptFiles(tab), ['.recovered.tvk', '.recovered.pal', '.recovered.tab']);
  // Two presses in a second: the second waits for its store, then the reload
  // asks. Stepped down and up again, attribute 12 now shows its table's 12.
  await page.click(tab, decrease);
  await page.click(tab, increase);
  assert.ok(await tab.evaluate(() => tarvik.drive.workTimer), 'the second store waits');
  assert.deepEqual(await reload(tab), ['beforeunload']);
  await recoverAndCompare(tab, [...stepped, { at: decrease }, { at: increase }], 'a reload');
  await storeIdle(tab);
  assert.deepEqual(await reload(tab), [], 'nothing is asked with the store up to date');
  await tab.close();
});

test('EXIT keeps the work, which the end offers and the next visit too', async () => {
  const { tab } = await freshTab(loaded);
  await tab.mouse.click(...await page.pagePoint(tab, exit));
  await tab.waitForFunction(() => tarvik.idle && tarvik.phase === 3);
  assert.equal(await tab.$eval('#recover-button', (button) => button.hidden), false);
  await reload(tab);
  await recoverAndCompare(tab, loaded, 'EXIT');
  await tab.close();
});

test('a closed tab keeps the work for a new one', async () => {
  const { tab, address } = await freshTab(stepped);
  tab.on('dialog', (dialog) => dialog.accept());
  const closed = new Promise((resolve) => tab.once('close', resolve));
  await tab.close({ runBeforeUnload: true });
  await closed;
  const next = await page.open(setting.browser, address);
  await recoverAndCompare(next, stepped, 'a closed tab');
  await next.close();
});

test('a page hidden is stored at once, so a phone that then drops it keeps the work', async () => {
  const { tab, address } = await freshTab(stepped);
  await storeIdle(tab);
  await page.click(tab, cell(19, 19));
  await page.click(tab, cell(18, 19));  // within a second: its store waits
  const presses = [...stepped, { at: cell(19, 19) }, { at: cell(18, 19) }];
  const other = await setting.browser.newPage();
  await other.bringToFront();
  assert.equal(await tab.evaluate(() => document.visibilityState), 'hidden');
  await tab.evaluate(() => tarvik.drive.whenStored());
  const session = await tab.createCDPSession();
  const crashed = new Promise((resolve) => tab.once('error', resolve));
  session.send('Page.crash').catch(() => {});  // gone without pagehide, as a dropped tab goes
  await crashed;
  await other.close();
  const next = await page.open(setting.browser, address);
  await recoverAndCompare(next, presses, 'a hidden page dropped');
  await next.close();
  await tab.close();
});

test('work brought back and saved, image and palette, is no longer kept; work with nothing unsaved keeps nothing', async () => {
  const { tab } = await freshTab(stepped);
  await reloadAndRecover(tab);
  // The image saved: the palette is still the recovered one, not saved.
  await pressAll(tab, [{ at: saveImage, name: 'face' }]);
  await storeIdle(tab);
  assert.equal((await keptFiles(tab)).length, 3, 'kept while the palette is not saved');
  await pressAll(tab, [{ at: savePalette, name: 'face.pal' }]);
  await storeIdle(tab);
  assert.deepEqual(await keptFiles(tab), []);
  await reload(tab);
  assert.equal(await offered(tab), false);

  // A pick changes no work: EXIT keeps nothing.
  await page.click(tab, strip(3));
  await tab.mouse.click(...await page.pagePoint(tab, exit));
  await tab.waitForFunction(() => tarvik.idle && tarvik.phase === 3);
  assert.equal(await tab.$eval('#recover-button', (button) => button.hidden), true);
  assert.deepEqual(await keptFiles(tab), []);
  await tab.close();
});
