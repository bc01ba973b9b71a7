// The browser edition in Debian's chromium: what the page shows and stores is
// what the scripted host (tarvik-replay) shows and writes for the same input.
// Run with: node --test tests/platform/web/  (after building build/web and build/release); one test
// alone with --test-name-pattern='its name': each has a drive of its own.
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

const { strip, cell, increase, exit, savePalette, saveImage, loadImage, clickLine } = page.PLACES;

let browser;
const sites = page.ownSites(webDir);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvik-web-test-'));

// The editor's own bytes of a name or a line, one character a byte (so that
// '\x81' is the PC character set's ü).
const pcBytes = (text) => Buffer.from(text, 'latin1');

// Runs a script (lines, or a script's bytes) in a fresh folder holding the
// given files, and gives back the folder. Names and lines are the editor's
// bytes, one character a byte.
function replay(name, lines, { console = false, check = false, files = {} } = {}) {
  const folder = path.join(scratch, name);
  fs.mkdirSync(folder);
  for (const [file, bytes] of Object.entries(files)) fs.writeFileSync(pcBytes(path.join(folder, file)), bytes);
  fs.writeFileSync(path.join(folder, 'script'), Buffer.isBuffer(lines) ? lines : pcBytes(lines.join('\n') + '\n'));
  const options = [...(console ? ['--console'] : []), ...(check ? ['--check'] : [])];
  execFileSync(replayProgram, [...options, 'script'], { cwd: folder, stdio: 'pipe' });
  return folder;
}

const sha256 = (bytes) => require('node:crypto').createHash('sha256').update(bytes).digest('hex');

const ownDrive = async () => (await sites.serve()).address;

// A file put on the drive the way a user does, by dropping it on the list.
async function dropAndStore(tab, files) {
  await page.drop(tab, files);
  await tab.evaluate(() => tarvik.drive.whenStored());
}

before(async () => {
  browser = await page.launchBrowser(path.join(scratch, 'profile'));
});

after(async () => {
  if (browser) await browser.close();
  sites.close();
  fs.rmSync(scratch, { recursive: true, force: true });
});

test('the first frame is the start-up screen, pixel for pixel', async () => {
  const tab = await page.open(browser, await ownDrive());
  const folder = replay('start', ['screenshot start.png']);
  await page.assertScreenIs(tab, path.join(folder, 'start.png'));
  await tab.close();
});

test('a click paints a cell and a step of the arrow recolours, as in the replay', async () => {
  const tab = await page.open(browser, await ownDrive());
  await page.click(tab, strip(4));
  await page.click(tab, cell(3, 4));
  const painted = replay('paint', [clickLine(strip(4)), clickLine(cell(3, 4)), 'screenshot painted.png']);
  await page.assertScreenIs(tab, path.join(painted, 'painted.png'));

  await page.click(tab, increase);
  const stepped = replay('step', [clickLine(strip(4)), clickLine(cell(3, 4)), clickLine(increase),
                                  'screenshot stepped.png']);
  await page.assertScreenIs(tab, path.join(stepped, 'stepped.png'));
  await tab.close();
});

test('SAVE IMAGE and SAVE PALETTE put their files in the drive list, with the bytes the replay writes', async () => {
  const tab = await page.open(browser, await ownDrive());
  await page.click(tab, strip(2));
  await page.click(tab, cell(0, 0));
  await page.click(tab, cell(19, 19));
  assert.equal(await page.pointerStyle(tab), 'default');
  await page.click(tab, saveImage);
  // The prompt hides the driver's pointer, and so the page's.
  assert.equal(await page.pointerStyle(tab), 'none');
  await page.type(tab, 'face');
  await page.press(tab, 'Enter');
  await page.whenWaiting(tab);
  assert.equal(await page.pointerStyle(tab), 'default');
  // The palette's numbers are written as text by the system's own number code.
  await page.click(tab, increase);
  await page.click(tab, increase);
  await page.click(tab, savePalette);
  await page.type(tab, 'colours');
  await page.press(tab, 'Enter');
  await page.whenWaiting(tab);
  const folder = replay('save', [clickLine(strip(2)), clickLine(cell(0, 0)), clickLine(cell(19, 19)),
                                 'type face', 'key Enter', clickLine(saveImage),
                                 clickLine(increase), clickLine(increase),
                                 'type colours', 'key Enter', clickLine(savePalette)]);
  assert.deepEqual(await page.driveNames(tab), ['COLOURS', 'FACE.TVK']);
  assert.deepEqual(await page.download(tab, 'FACE.TVK'), fs.readFileSync(path.join(folder, 'FACE.TVK')));
  assert.deepEqual(await page.download(tab, 'COLOURS'), fs.readFileSync(path.join(folder, 'COLOURS')));
  await tab.close();
});

test('files dropped on the list take the names the editor gives them; the drive keeps them across a reload', async () => {
  const tab = await page.open(browser, await ownDrive());
  const face = 'a face kept on the drive';
  await dropAndStore(tab, { 'face.tvk': face });
  assert.deepEqual(await page.driveNames(tab), ['FACE.TVK']);
  await page.drop(tab, { 'longpalettename': 'x', 'gone.pal': 'y', 'bad name?': 'z' });
  // A name part longer than 8 continues as the extension; a name the editor
  // cannot type is refused.
  assert.deepEqual(await page.driveNames(tab), ['FACE.TVK', 'GONE.PAL', 'LONGPALE.TTE']);
  assert.match(await tab.$eval('#drive-message', (m) => m.textContent), /bad name\?/);
  await tab.click('#files li[data-name="GONE.PAL"] button.delete');
  assert.deepEqual(await page.driveNames(tab), ['FACE.TVK', 'LONGPALE.TTE']);

  await tab.evaluate(() => tarvik.drive.whenStored());
  await tab.reload();
  await page.whenWaiting(tab);
  assert.deepEqual(await page.driveNames(tab), ['FACE.TVK', 'LONGPALE.TTE']);
  assert.deepEqual(await page.download(tab, 'FACE.TVK'), Buffer.from(face));
  assert.deepEqual(await page.download(tab, 'LONGPALE.TTE'), Buffer.from('x'));
  await tab.close();
});

test('a second tab waits for the drive until the first is closed', async () => {
  const address = await ownDrive();
  const first = await page.open(browser, address);
  await dropAndStore(first, { 'face.tvk': 'stored by the first tab' });
  const second = await browser.newPage();
  await second.goto(address);
  await second.waitForFunction(() => /another tab/.test(document.getElementById('drive-message').textContent));
  assert.equal(await second.evaluate(() => tarvik.phase), 0);
  await first.close();
  await page.whenWaiting(second);
  assert.deepEqual(await page.driveNames(second), ['FACE.TVK']);
  await second.close();
});

// While the editor starts only the stage is drawn; the panel comes with the
// first frame, but a tab that waits for the drive says why at once.
test('a tab waiting for the drive shows why; the panel is shown once the editor has started', async () => {
  const address = await ownDrive();
  const first = await page.open(browser, address);
  const second = await browser.newPage();
  await second.setViewport({ width: 1280, height: 800 });
  await second.goto(address);
  await second.waitForFunction(() => /another tab/.test(document.getElementById('drive-message').textContent));
  assert.equal(await second.$eval('#drive-message', (message) => message.checkVisibility()), true);
  await first.close();
  await page.whenWaiting(second);
  const shown = (selector) => document.querySelector(selector).checkVisibility();
  for (const selector of ['#drive h2', '#scale-mode', '#undo', 'h1']) {
    await second.waitForFunction(shown, { timeout: 5000 }, selector);
  }
  await second.close();
});

test('a key the prompt refuses sounds the bell through Web Audio, and the prompt goes on', async () => {
  const tab = await page.open(browser, await ownDrive(), { countTones: true });
  await page.click(tab, saveImage);
  await tab.keyboard.down('Alt');
  await tab.keyboard.press('Equal');  // Alt-= rings at a prompt
  await tab.keyboard.up('Alt');
  await tab.waitForFunction(() => window.tones === 1);
  await page.type(tab, 'rung');
  await page.press(tab, 'Enter');
  await page.whenWaiting(tab);
  assert.deepEqual(await page.driveNames(tab), ['RUNG.TVK']);
  await tab.close();
});

test('each modifier the browser reports reaches the editor as the flag the module gives its name', async () => {
  const tab = await page.open(browser, await ownDrive());
  const { names, flags } = await tab.evaluate(() => {
    const module = tarvik.module;
    const names = module.UTF8ToString(module._tarvik_modifier_names()).split(' ');
    // A key event with that modifier alone, as the browser makes one.
    const held = { Control: { ctrlKey: true }, Alt: { altKey: true }, Shift: { shiftKey: true }, Meta: { metaKey: true },
                   AltGraph: { modifierAltGraph: true }, NumLock: { modifierNumLock: true } };
    const flags = [];
    const keyDown = module._tarvik_key_down;
    module._tarvik_key_down = (key, code, modifiers) => { flags.push(modifiers); return 0; };
    try {
      for (const name of names) {
        document.getElementById('screen').dispatchEvent(new KeyboardEvent('keydown', { key: 'F12', code: 'F12', ...held[name] }));
      }
    } finally {
      module._tarvik_key_down = keyDown;
    }
    return { names, flags };
  });
  assert.deepEqual([...names].sort(), ['Alt', 'AltGraph', 'Control', 'Meta', 'NumLock', 'Shift']);
  assert.deepEqual(flags, names.map((name, bit) => 1 << bit));
  await tab.close();
});

test('keys reach the editor only while its screen has the focus', async () => {
  const tab = await page.open(browser, await ownDrive());
  await page.click(tab, saveImage);
  await tab.click('#drive h2');  // elsewhere on the page: the screen loses the focus
  await page.type(tab, 'lost');
  await tab.focus('#screen');
  await page.type(tab, 'kept');
  await page.press(tab, 'Enter');
  await page.whenWaiting(tab);
  assert.deepEqual(await page.driveNames(tab), ['KEPT.TVK']);
  await tab.close();
});

test('an uploaded file takes its upper-case name, loads with LOAD IMAGE and has a PNG picture', async () => {
  // The file to upload: a picture the replay saves.
  const made = replay('made', [clickLine(strip(9)), clickLine(cell(5, 6)), clickLine(strip(12)),
                               clickLine(cell(6, 6)), 'type pic', 'key Enter', clickLine(saveImage)]);
  const upload = path.join(scratch, 'pic.tvk');
  fs.copyFileSync(path.join(made, 'PIC.TVK'), upload);

  const tab = await page.open(browser, await ownDrive());
  await page.upload(tab, upload);
  assert.deepEqual(await page.driveNames(tab), ['PIC.TVK']);
  await page.click(tab, loadImage);
  await page.type(tab, 'pic');
  await page.press(tab, 'Enter');
  const loaded = replay('load', ['type pic', 'key Enter', clickLine(loadImage), 'screenshot loaded.png'],
                        { files: { 'PIC.TVK': fs.readFileSync(upload) } });
  await page.assertScreenIs(tab, path.join(loaded, 'loaded.png'));

  // The PNG shows the picture as the preview shows it right after start.
  const png = await page.decodePng(tab, await page.download(tab, 'PIC.TVK', 'png'));
  const screen = await page.decodePng(tab, fs.readFileSync(path.join(loaded, 'loaded.png')));
  assert.equal(png.width, 20);
  assert.equal(png.height, 20);
  page.assertSamePixels(png, page.crop(screen, 226, 16, 20, 20), 'the PNG');
  await tab.close();
});

test('a name the editor takes at its prompt, ü among them, is uploaded, listed, loaded, saved and downloaded as it is', async () => {
  const made = replay('made-u', [clickLine(strip(10)), clickLine(cell(3, 4)), clickLine(strip(14)),
                                 clickLine(cell(4, 4)), 'type pic', 'key Enter', clickLine(saveImage)]);
  const picture = fs.readFileSync(path.join(made, 'PIC.TVK'));
  const upload = path.join(scratch, 'über.tvk');
  fs.writeFileSync(upload, picture);

  const tab = await page.open(browser, await ownDrive());
  // The editor upper-cases a..z only: ü stays ü, as at its prompt.
  await page.upload(tab, upload, 'üBER.TVK');
  assert.deepEqual(await page.driveNames(tab), ['üBER.TVK']);
  assert.equal(await tab.$eval('#drive-message', (m) => m.textContent), '"über.tvk" is now üBER.TVK.');

  // Loaded by the name typed with the layout's ü, and saved under another
  // with ü: the screen and the file are the replay's, whose names hold the
  // PC byte of ü.
  await page.click(tab, loadImage);
  await page.typeCharacter(tab, 'ü', 'BracketLeft');
  await page.type(tab, 'ber');
  await page.press(tab, 'Enter');
  await page.whenWaiting(tab);
  await page.click(tab, saveImage);
  await page.type(tab, 'gr');
  await page.typeCharacter(tab, 'ü', 'BracketLeft');
  await page.type(tab, 'n');
  await page.press(tab, 'Enter');
  await page.whenWaiting(tab);
  const replayed = replay('load-u', ['type \x81ber', 'key Enter', clickLine(loadImage),
                                     'type gr\x81n', 'key Enter', clickLine(saveImage), 'screenshot saved.png'],
                          { files: { '\x81BER.TVK': picture } });
  await page.assertScreenIs(tab, path.join(replayed, 'saved.png'));
  assert.deepEqual(await page.driveNames(tab), ['GRüN.TVK', 'üBER.TVK']);
  assert.deepEqual(await page.download(tab, 'GRüN.TVK'), fs.readFileSync(pcBytes(path.join(replayed, 'GR\x81N.TVK'))));

  // Downloaded under its name, and kept under it across a reload.
  const saved = await page.downloadBy(tab, '#files li[data-name="üBER.TVK"] a.download', path.join(scratch, 'got-u'));
  assert.equal(saved.name, 'üBER.TVK');
  assert.deepEqual(saved.bytes, picture);
  await tab.evaluate(() => tarvik.drive.whenStored());
  await tab.reload();
  await page.whenWaiting(tab);
  assert.deepEqual(await page.driveNames(tab), ['GRüN.TVK', 'üBER.TVK']);
  assert.deepEqual(await page.download(tab, 'üBER.TVK'), picture);
  for (const name of ['GRüN.TVK', 'üBER.TVK']) await tab.click(`#files li[data-name="${name}"] button.delete`);
  await tab.evaluate(() => tarvik.drive.whenStored());
  await tab.close();
});

test('a name the editor would refuse is refused with the rule that refuses it', async () => {
  const tab = await page.open(browser, await ownDrive());
  const refused = [
    ['a+b.tvk', '"+" is not allowed in a name (nor is any of " + , : ; < = > [ ] |)'],
    ['semi;colon', '";" is not allowed in a name (nor is any of " + , : ; < = > [ ] |)'],
    ['☺face', '"☺" is not allowed in a name (nor is any other of the codes below 32)'],  // the PC's code 1
    ['tab\tname', '"\t" is not in the PC character set'],  // the PC shows a circle at code 9, no tab
    ['.profile', 'a name cannot begin with a dot'],
    ['a.b.c', 'a name has at most one dot'],
    ['face?.tvk', '* and ? stand for other names and are not allowed in one'],
    ['€uro.tvk', '"€" is not in the PC character set'],
    ['lpt1:', 'KYBD:, SCRN:, CONS:, COM1:, COM2:, LPT1:, LPT2:, LPT3: and PIPE: name devices, not files'],
    ['d:face.tvk', 'the only drive is C:'],
    ['icons\\face.tvk', 'a file goes in the root of drive C:, so its name has no \\ or /'],
    ['c:', 'it names the root of drive C:, not a file'],
  ];
  for (const [name, rule] of refused) {
    await page.drop(tab, { [name]: 'x' });
    assert.equal(await tab.$eval('#drive-message', (m) => m.textContent), `"${name}" is not added: ${rule}.`);
    assert.deepEqual(await page.driveNames(tab), [], name);
  }
  await tab.close();
});

test('an upload above 1 MiB is refused with the limit named; one of 1 MiB is taken', async () => {
  const tab = await page.open(browser, await ownDrive());
  const big = path.join(scratch, 'big.tvk');
  fs.writeFileSync(big, '');
  fs.truncateSync(big, 100 * 1000 * 1000);  // 100 MB, sparse
  await (await tab.$('#upload')).uploadFile(big);
  await tab.waitForFunction(() => /not added/.test(document.getElementById('drive-message').textContent));
  const limit = 'the drive takes files of at most 1 MiB (1,048,576 bytes).';
  assert.equal(await tab.$eval('#drive-message', (m) => m.textContent),
               `"big.tvk" is not added: it is 100,000,000 bytes, and ${limit}`);
  await page.drop(tab, { 'over.pal': 'x'.repeat(1024 * 1024 + 1) });
  assert.equal(await tab.$eval('#drive-message', (m) => m.textContent),
               `"over.pal" is not added: it is 1,048,577 bytes, and ${limit}`);
  assert.deepEqual(await page.driveNames(tab), []);
  await page.drop(tab, { 'edge.pal': 'x'.repeat(1024 * 1024) });
  assert.deepEqual(await page.driveNames(tab), ['EDGE.PAL']);
  assert.equal((await page.download(tab, 'EDGE.PAL')).length, 1024 * 1024);
  await tab.click('#files li[data-name="EDGE.PAL"] button.delete');
  await tab.evaluate(() => tarvik.drive.whenStored());
  await tab.close();
});

test('a missing file shows the report and "Hit any key"; then the page starts the editor again', async () => {
  const tab = await page.open(browser, await ownDrive());
  await dropAndStore(tab, { 'face.tvk': 'kept through the restart' });
  await page.click(tab, loadImage);
  await page.type(tab, 'nofile');
  await page.press(tab, 'Enter');
  await tab.waitForFunction(() => tarvik.idle && tarvik.phase === 2);
  const report = replay('report', ['type nofile', 'key Enter', `move ${loadImage.join(' ')}`, 'down', 'pass',
                                   'screenshot report.png', 'key Esc'], { console: true });
  await page.assertScreenIs(tab, path.join(report, 'report.png'));

  await page.press(tab, 'Escape');
  await tab.waitForFunction(() => tarvik.idle && tarvik.phase === 3);
  assert.equal(await tab.$eval('#restart', (offer) => offer.hidden), false);
  await tab.click('#restart-button');
  await page.whenWaiting(tab);
  const start = replay('start-again', ['screenshot start.png']);
  await page.assertScreenIs(tab, path.join(start, 'start.png'));
  assert.deepEqual(await page.driveNames(tab), ['FACE.TVK']);

  // EXIT ends the run at once, and the page offers a new one the same way.
  const [x, y] = await page.pagePoint(tab, exit);
  await tab.mouse.click(x, y);
  await tab.waitForFunction(() => tarvik.idle && tarvik.phase === 3);
  assert.equal(await tab.$eval('#restart', (offer) => offer.hidden), false);
  await tab.close();
});

test('a run downloaded as a script replays to the files and the screen the page has', async () => {
  const tab = await page.open(browser, await ownDrive());
  // A file the run finds on the drive (the page is loaded again for a run
  // that starts with it).
  await dropAndStore(tab, { 'found.txt': 'found on the drive\n' });
  await tab.reload();
  await page.whenWaiting(tab);
  const atStart = {};  // the drive as the run found it
  for (const name of await page.driveNames(tab)) atStart[name] = await page.download(tab, name);
  assert.ok('FOUND.TXT' in atStart);
  const downloads = path.join(scratch, 'downloads');
  const downloadRun = async () => {
    const { name, bytes } = await page.downloadBy(tab, '#download-run', downloads);
    assert.equal(name, 'tarvik-run.replay');
    return bytes;
  };

  // A click and a drag that paint, a palette step, a name typed with an edit
  // and SAVE IMAGE.
  await page.click(tab, strip(6));
  await page.click(tab, cell(2, 2));
  await tab.mouse.move(...await page.pagePoint(tab, cell(4, 7)));
  await tab.mouse.down();
  await tab.mouse.move(...await page.pagePoint(tab, cell(9, 8)), { steps: 5 });
  await tab.mouse.up();
  await page.whenWaiting(tab);
  await page.click(tab, increase);
  await page.click(tab, saveImage);
  await page.type(tab, 'runx');
  await page.press(tab, 'Backspace');
  await page.type(tab, 'y');
  await page.press(tab, 'Enter');
  await page.whenWaiting(tab);
  assert.ok((await page.driveNames(tab)).includes('RUNY.TVK'));

  // Downloaded while the run goes on: its header names the drive's files
  // with their sums, and it replays to the same file and the same screen.
  const during = await downloadRun();
  assert.equal(await tab.evaluate(() => document.activeElement.id), 'screen', 'the keys go back to the editor');
  const text = during.toString('latin1');
  for (const [name, bytes] of Object.entries(atStart))
    assert.ok(text.includes(`# file ${name}, ${bytes.length} bytes, sha256 ${sha256(bytes)}\n`), `${name} in the header`);
  assert.ok(!text.includes('# file RUNY.TVK'));
  const replayed = replay('recorded', Buffer.concat([during, Buffer.from('screenshot end.png\n')]), { files: atStart });
  assert.deepEqual(fs.readFileSync(path.join(replayed, 'RUNY.TVK')), await page.download(tab, 'RUNY.TVK'));
  await page.assertScreenIs(tab, path.join(replayed, 'end.png'));

  // After EXIT the script is whole: --check finds the same file and the
  // same final screen.
  const [x, y] = await page.pagePoint(tab, exit);
  await tab.mouse.click(x, y);
  await tab.waitForFunction(() => tarvik.idle && tarvik.phase === 3);
  const ended = await downloadRun();
  assert.match(ended.toString('latin1'), /^# saved RUNY\.TVK, .*\n[^]*^# screen at the end: sha256 [0-9a-f]{64}\n$/m);
  replay('checked', ended, { check: true, files: atStart });

  // Start again: a new run, a new script, which finds the saved file on the drive.
  await tab.click('#restart-button');
  await page.whenWaiting(tab);
  const next = (await downloadRun()).toString('latin1');
  assert.match(next, /^# file RUNY\.TVK, /m);
  assert.doesNotMatch(next, /^(move|down|type|key) /m);

  await tab.close();
});

test('a long run keeps its script: 300 000 pointer readings grow the memory, the editor goes on', async () => {
  const tab = await page.open(browser, await ownDrive());
  const readings = 300000;  // a pointer moved over the screen for some minutes; 16 MB of memory hold half
  const recorded = await tab.evaluate(async (count) => {
    const module = tarvik.module;
    const before = module._tarvik_run_script_length();
    // Picture points (500, 100) and (540, 100), where nothing is pressed, as
    // points of the canvas.
    const box = tarvik.pictureBox();
    const shown = document.getElementById('screen').getBoundingClientRect();
    const x = (pictureX) => box.left - shown.left + ((pictureX + 0.5) * box.width) / 640;
    const y = box.top - shown.top + (100.5 * box.height) / 350;
    for (let i = 0; i < count; ++i) module._tarvik_pointer(x(500 + (i % 2) * 40), y, shown.width, shown.height, 0);
    const waited = tarvik.nextWait();
    module.wakeEditor();
    const late = new Promise((resolve) => setTimeout(() => resolve('late'), 20000));
    if (await Promise.race([waited, late]) === 'late') return 'the editor did not wait again';
    return module._tarvik_run_script_length() - before;
  }, readings);
  await page.whenWaiting(tab);
  assert.ok(recorded >= readings * 'move 500 100\npass\n'.length, `the script grew by ${recorded}`);
  await page.click(tab, cell(0, 0));  // the editor still answers
  await tab.close();
});

test('with nothing happening for 5 seconds the page schedules no work', async () => {
  const tab = await page.open(browser, await ownDrive(), { countScheduling: true });
  await page.click(tab, cell(1, 1));
  await page.whenWaiting(tab);
  // Let the browser finish the frame the click left (a pending layout or
  // style pass) before the quiet time starts.
  await tab.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
  await new Promise((resolve) => setTimeout(resolve, 200));
  const session = await tab.createCDPSession();
  await session.send('Performance.enable');
  const metrics = async () => Object.fromEntries(
    (await session.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
  const scheduledBefore = await tab.evaluate(() => window.scheduled);
  const start = await metrics();
  await new Promise((resolve) => setTimeout(resolve, 5000));
  const end = await metrics();
  const scheduled = await tab.evaluate(() => window.scheduled);
  assert.deepEqual(scheduled, scheduledBefore, 'timers or animation frames were asked for');
  assert.ok(end.ScriptDuration - start.ScriptDuration < 0.005,
            `script ran for ${(end.ScriptDuration - start.ScriptDuration) * 1000} ms`);
  assert.equal(end.LayoutCount, start.LayoutCount);
  assert.equal(end.RecalcStyleCount, start.RecalcStyleCount);
  await tab.close();
});

test('Ctrl+Z, Ctrl+Y, Ctrl+Shift+Z and the panel\'s buttons undo and redo as the replay does', async () => {
  const tab = await page.open(browser, await ownDrive());
  const presses = [clickLine(strip(4)), clickLine(cell(2, 3)), clickLine(cell(5, 5))];
  for (const point of [strip(4), cell(2, 3), cell(5, 5)]) await page.click(tab, point);
  const shots = replay('history', [...presses, 'screenshot two.png', 'undo', 'screenshot one.png', 'undo',
                                   'screenshot none.png']);
  const screen = (name) => page.assertScreenIs(tab, path.join(shots, name));
  const withKeys = async (modifiers, key) => {
    for (const modifier of modifiers) await tab.keyboard.down(modifier);
    await tab.keyboard.press(key);
    for (const modifier of modifiers.reverse()) await tab.keyboard.up(modifier);
    await page.whenWaiting(tab);
  };
  const button = async (id) => {
    await tab.click(id);
    await page.whenWaiting(tab);
  };
  await screen('two.png');
  await withKeys(['Control'], 'z');
  await screen('one.png');
  await button('#undo');
  await screen('none.png');
  await button('#redo');
  await screen('one.png');
  await withKeys(['Control', 'Shift'], 'Z');
  await screen('two.png');
  await withKeys(['Control'], 'z');
  await withKeys(['Control'], 'y');
  await screen('two.png');
  await button('#undo');
  await screen('one.png');

  // The run's script holds the undos and redos and replays to this screen.
  const { bytes } = await page.downloadBy(tab, '#download-run', path.join(scratch, 'history-downloads'));
  const lines = bytes.toString('latin1').split('\n');
  assert.equal(lines.filter((line) => line === 'undo').length, 4);
  assert.equal(lines.filter((line) => line === 'redo').length, 3);
  const replayed = replay('history-run', Buffer.concat([bytes, Buffer.from('screenshot end.png\n')]));
  assert.deepEqual(fs.readFileSync(path.join(replayed, 'end.png')), fs.readFileSync(path.join(shots, 'one.png')));

  // Off, the buttons do nothing and Ctrl+Z is typed ahead: the prompt takes it.
  await tab.click('#undo-on');
  assert.equal(await tab.$eval('#undo', (undo) => undo.disabled), true);
  await withKeys(['Control'], 'z');
  await page.click(tab, saveImage);
  const prompt = replay('history-off', [...presses, 'undo', 'key Ctrl-Z', 'move 420 244', 'down', 'pass',
                                        'screenshot prompt.png'], { console: true });
  await page.assertScreenIs(tab, path.join(prompt, 'prompt.png'));
  await tab.close();
});
