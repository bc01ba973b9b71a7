// Drive C: of the page: what a delete or a replacing upload changes can be
// had back, and every file an upload refuses is listed with its reason.
'use strict';

const { test, before, after } = require('node:test');
const assert = require('node:assert/strict');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { execFileSync, spawnSync } = require('node:child_process');
const page = require('./page_driver.js');

const webDir = path.resolve(process.env.TARVIK_WEB_DIR || path.join(__dirname, '../../../build/web/site'));
const replayProgram = path.resolve(process.env.TARVIK_REPLAY || path.join(__dirname, '../../../build/release/tarvik-replay'));
const { strip, cell, increase, exit, savePalette, saveImage, loadImage } = page.PLACES;

// An image file as the scripted host saves it after painting the cells.
function paintedImage(name, colour, cells) {
  const folder = fs.mkdtempSync(path.join(scratch, 'made-'));
  const lines = [`click ${strip(colour).join(' ')}`, ...cells.map((c) => `click ${cell(...c).join(' ')}`),
                 `type ${name}`, 'key Enter', `click ${saveImage.join(' ')}`];
  fs.writeFileSync(path.join(folder, 'script'), lines.join('\n') + '\n');
  execFileSync(replayProgram, ['script'], { cwd: folder, stdio: 'pipe' });
  return fs.readFileSync(path.join(folder, `${name.toUpperCase()}.TVK`));
}

let browser;
const sites = page.ownSites(webDir);
const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvik-files-test-'));

const ownDrive = async () => (await sites.serve()).address;

const message = (tab) => tab.$eval('#drive-message', (m) => m.textContent);
const undoLabel = (tab) => tab.$eval('#drive-message', (m) => (m.querySelector('button.undo') || {}).textContent || null);
async function undo(tab) {
  await tab.click('#drive-message button.undo');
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

test('a deleted file comes back with "Undo delete", and stays back after a reload', async () => {
  const tab = await page.open(browser, await ownDrive());
  await page.drop(tab, { 'face.tvk': 'the face', 'grey.pal': 'the palette' });
  await tab.click('#files li[data-name="FACE.TVK"] button.delete');
  assert.deepEqual(await page.driveNames(tab), ['GREY.PAL']);
  assert.equal(await undoLabel(tab), 'Undo delete');
  await undo(tab);
  assert.deepEqual(await page.driveNames(tab), ['FACE.TVK', 'GREY.PAL']);
  assert.equal(await undoLabel(tab), null);
  await tab.reload();
  await page.whenWaiting(tab);
  assert.deepEqual(await page.download(tab, 'FACE.TVK'), Buffer.from('the face'));
  await tab.close();
});

test('an upload that replaces files offers "Undo replace", which puts every one back', async () => {
  const tab = await page.open(browser, await ownDrive());
  await page.drop(tab, { 'face.tvk': 'old face', 'grey.pal': 'old palette' });
  assert.equal(await undoLabel(tab), null);  // nothing was replaced
  await page.drop(tab, { 'FACE.TVK': 'new face', 'grey.pal': 'new palette', 'new.tvk': 'added' });
  assert.match(await message(tab), /FACE\.TVK is replaced\..*GREY\.PAL is replaced\./s);
  assert.deepEqual(await page.download(tab, 'FACE.TVK'), Buffer.from('new face'));
  assert.equal(await undoLabel(tab), 'Undo replace');
  await undo(tab);
  assert.deepEqual(await page.download(tab, 'FACE.TVK'), Buffer.from('old face'));
  assert.deepEqual(await page.download(tab, 'GREY.PAL'), Buffer.from('old palette'));
  // A file that was new is not taken away: it replaced nothing.
  assert.deepEqual(await page.driveNames(tab), ['FACE.TVK', 'GREY.PAL', 'NEW.TVK']);
  await tab.close();
});

test('an undo keeps a file the editor has saved since under that name', async () => {
  const tab = await page.open(browser, await ownDrive());
  await page.drop(tab, { 'face.tvk': 'dropped face' });
  await tab.click('#files li[data-name="FACE.TVK"] button.delete');
  await page.click(tab, saveImage);
  await page.type(tab, 'face');
  await page.press(tab, 'Enter');
  await page.whenWaiting(tab);
  const saved = await page.download(tab, 'FACE.TVK');
  assert.equal(saved.length, 407);
  await undo(tab);
  assert.deepEqual(await page.download(tab, 'FACE.TVK'), saved);
  assert.match(await message(tab), /FACE\.TVK has changed since; it is kept as it is now\./);
  await tab.close();
});

test('every file an upload refuses is listed with its reason; the others are added', async () => {
  const tab = await page.open(browser, await ownDrive());
  await tab.evaluate(async () => {
    const big = new File([new Uint8Array(1024 * 1024 + 1)], 'big.tvk');
    await tarvik.drive.addAll([new File(['a'], 'a+b'), new File(['x'], 'fine.tvk'), big, new File(['y'], 'bad name?')]);
  });
  assert.deepEqual(await page.driveNames(tab), ['FINE.TVK']);
  const lines = await tab.$eval('#drive-message', (m) => m.innerText.split('\n'));
  const refused = lines.filter((line) => / is not added: /.test(line));
  assert.equal(refused.length, 3, lines.join('\n'));
  assert.match(refused[0], /^"a\+b" is not added: "\+" is not allowed/);
  assert.match(refused[1], /^"big\.tvk" is not added: it is 1,048,577 bytes, .* at most 1 MiB/);
  assert.match(refused[2], /^"bad name\?" is not added: /);
  await tab.close();
});

test('a run with an upload and a delete in its middle, downloaded as a script, passes --check in an empty folder', async () => {
  const address = await ownDrive();
  const tab = await page.open(browser, address);
  const atStart = paintedImage('first', 4, [[1, 1], [2, 3]]);
  const uploaded = paintedImage('second', 12, [[5, 6], [7, 8], [19, 19]]);
  await tab.evaluate(async (bytes) => {
    await tarvik.drive.addAll([new File([Uint8Array.from(bytes)], 'first.tvk'), new File(['a palette'], 'über.pal')]);
    await tarvik.drive.whenStored();
  }, [...atStart]);
  await tab.reload();  // a run that starts with them
  await page.whenWaiting(tab);

  await page.click(tab, strip(9));
  await page.click(tab, cell(10, 10));
  await tab.evaluate(async (bytes) => {
    await tarvik.drive.addAll([new File([Uint8Array.from(bytes)], 'second.tvk')]);
  }, [...uploaded]);
  for (const [name, command] of [['second', loadImage], ['out', saveImage]]) {
    await page.click(tab, command);
    await page.type(tab, name);
    await page.press(tab, 'Enter');
    await page.whenWaiting(tab);
  }
  const saved = await page.download(tab, 'OUT.TVK');
  assert.deepEqual(saved, uploaded);  // the upload was loaded
  // A start file deleted, then asked for: the run ends on "File not found",
  // as its script must end too.
  await tab.evaluate(() => tarvik.drive.remove('FIRST.TVK'));
  await page.click(tab, loadImage);
  await page.type(tab, 'first');
  await page.press(tab, 'Enter');
  await tab.waitForFunction(() => tarvik.idle && tarvik.phase === 2);
  await page.press(tab, 'Escape');
  await tab.waitForFunction(() => tarvik.idle && tarvik.phase === 3);
  const { bytes: script } = await page.downloadBy(tab, '#download-run', path.join(scratch, 'downloads'));
  const text = script.toString('latin1');
  // The start files in the editor's bytes (ü is 0x81), the upload after the first click.
  assert.match(text, /^create-file \x81BER\.PAL YSBwYWxldHRl$/m);
  assert.ok(text.indexOf('create-file SECOND.TVK ') > text.indexOf('\ndown\n'), 'the upload comes in the middle');
  assert.ok(text.indexOf('\ndelete-file FIRST.TVK\n') > text.indexOf('create-file SECOND.TVK '), 'the delete comes later');

  const empty = fs.mkdtempSync(path.join(scratch, 'empty-'));
  fs.writeFileSync(path.join(empty, 'run.replay'), script);
  const checked = spawnSync(replayProgram, ['--check', 'run.replay'], { cwd: empty, encoding: 'latin1' });
  assert.equal(checked.status, 0, checked.stderr);
  assert.match(checked.stderr, /^same: OUT\.TVK \(line \d+\)$/m);
  assert.match(checked.stderr, /^same: the screen at the end$/m);
  assert.doesNotMatch(checked.stderr, /differs|not as at the recording/);
  assert.deepEqual(fs.readdirSync(empty), ['run.replay']);  // made only in the scratch copy
  await tab.close();
});

// The files a replay writes in a fresh folder holding the given files.
function replayIn(files, lines) {
  const folder = fs.mkdtempSync(path.join(scratch, 'replay-'));
  for (const [name, bytes] of Object.entries(files)) fs.writeFileSync(path.join(folder, name), bytes);
  fs.writeFileSync(path.join(folder, 'script'), lines.join('\n') + '\n');
  execFileSync(replayProgram, ['script'], { cwd: folder, stdio: 'pipe' });
  return folder;
}


test('after an error end "Recover the icon" starts a run with the icon and colours as they were', async () => {
  const tab = await page.open(browser, await ownDrive());
  await page.click(tab, strip(11));
  await page.click(tab, cell(3, 4));
  await page.click(tab, cell(12, 17));
  await page.click(tab, increase);
  await page.click(tab, increase);
  // What SAVE IMAGE and SAVE PALETTE write of the work: what is to be kept.
  for (const [command, name] of [[saveImage, 'work'], [savePalette, 'work.pal']]) {
    await page.click(tab, command);
    await page.type(tab, name);
    await page.press(tab, 'Enter');
    await page.whenWaiting(tab);
  }
  const work = { 'WORK.TVK': await page.download(tab, 'WORK.TVK'), 'WORK.PAL': await page.download(tab, 'WORK.PAL') };
  const beforeTheSlip = await page.screenPixels(tab);

  await page.click(tab, loadImage);
  await page.type(tab, 'nofile');
  await page.press(tab, 'Enter');
  await tab.waitForFunction(() => tarvik.idle && tarvik.phase === 2);
  await page.press(tab, 'Escape');
  await tab.waitForFunction(() => tarvik.idle && tarvik.phase === 3);
  assert.equal(await tab.$eval('#recover-button', (button) => button.hidden), false);
  const kept = await tab.evaluate(() => ['.recovered.tvk', '.recovered.pal'].map((name) => [...tarvik.drive.bytesOf(name)]));
  assert.deepEqual(Buffer.from(kept[0]), work['WORK.TVK']);
  // The colours shown, in SAVE PALETTE's form: the display's start colours
  // (not the editor's table, 0 to 15), and 14 for attribute 12, stepped twice.
  const shown = [0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 14, 61, 62, 63];
  assert.equal(Buffer.from(kept[1]).toString('latin1'), shown.map((value) => `${value}\r\n`).join(''));
  assert.deepEqual(await page.driveNames(tab), ['WORK.PAL', 'WORK.TVK']);  // the kept pair is not listed

  await tab.click('#recover-button');
  await page.whenWaiting(tab);
  // The screen as it was before the slip: the picture, the colours, and the
  // attribute picked, in the swatch and the value field.
  page.assertSamePixels(await page.screenPixels(tab), beforeTheSlip, 'the recovered screen');
  // As the window opens a recovered pair, then a press on the box picked
  // before (attribute 12: the outline's 7 has no box): the scripted host's screen.
  const keptPair = { 'WORK.TVK': Buffer.from(kept[0]), 'WORK.PAL': Buffer.from(kept[1]) };
  const expected = replayIn(keptPair, ['open-recovered-image WORK.TVK', 'open-recovered-palette WORK.PAL', 'pass',
                                   'move 444 318', 'down', 'pass', 'up', 'pass', 'screenshot start.png']);
  await page.assertScreenIs(tab, path.join(expected, 'start.png'));

  // The recovered run's script carries the pair, and checks in an empty folder.
  await page.click(tab, saveImage);
  await page.type(tab, 'again');
  await page.press(tab, 'Enter');
  await page.whenWaiting(tab);
  const { bytes: script } = await page.downloadBy(tab, '#download-run', path.join(scratch, 'downloads'));
  assert.match(script.toString('latin1'), /^open-recovered-image \.recovered\.tvk$/m);
  const empty = fs.mkdtempSync(path.join(scratch, 'empty-'));
  fs.writeFileSync(path.join(empty, 'run.replay'), script);
  const checked = spawnSync(replayProgram, ['--check', 'run.replay'], { cwd: empty, encoding: 'latin1' });
  assert.equal(checked.status, 0, checked.stderr);
  assert.match(checked.stderr, /^same: AGAIN\.TVK/m);

  // A run that ends normally keeps nothing to recover.
  await tab.mouse.click(...await page.pagePoint(tab, exit));
  await tab.waitForFunction(() => tarvik.idle && tarvik.phase === 3);
  assert.equal(await tab.$eval('#recover-button', (button) => button.hidden), true);
  await tab.close();
});

// Python's zipfile, a reader and writer the project does not write.
function python(program, input) {
  return execFileSync('python3', ['-c', program], { input, maxBuffer: 1 << 26 });
}

test('the drive as a ZIP reads back in Python whole, each file dated as last written, and a ZIP added restores it on another drive', async () => {
  const files = { 'face.tvk': paintedImage('face', 3, [[0, 0], [19, 19]]), 'über.pal': Buffer.from('15\n7\n'), 'empty': Buffer.alloc(0) };
  const first = await page.open(browser, await ownDrive());
  await first.evaluate(async (named) => {
    await tarvik.drive.addAll(Object.entries(named).map(([name, bytes]) => new File([Uint8Array.from(bytes)], name)));
  }, Object.fromEntries(Object.entries(files).map(([name, bytes]) => [name, [...bytes]])));
  const names = await page.driveNames(first);
  assert.deepEqual(names, ['EMPTY', 'FACE.TVK', 'üBER.PAL']);
  // Each file is dated in the archive by when it was last written, in local time.
  await first.evaluate(() => tarvik.drive.module.FS.utime('/drive/FACE.TVK', 0, new Date(2001, 1, 3, 4, 5, 6).getTime()));
  const { name, bytes: zip } = await page.downloadBy(first, '#download-zip', path.join(scratch, 'downloads'));
  assert.equal(name, 'tarvik-drive.zip');
  const read = JSON.parse(python(`
import io, json, sys, zipfile
z = zipfile.ZipFile(io.BytesIO(sys.stdin.buffer.read()))
assert z.testzip() is None
print(json.dumps({i.filename: [i.compress_type, z.read(i).hex()] for i in z.infolist()} | {'dated': z.getinfo('FACE.TVK').date_time}))`, zip));
  assert.deepEqual(read, {
    EMPTY: [0, ''], 'FACE.TVK': [0, files['face.tvk'].toString('hex')], 'üBER.PAL': [0, files['über.pal'].toString('hex')],
    dated: [2001, 2, 3, 4, 5, 6],
  });
  await first.close();

  const second = await page.open(browser, await ownDrive());
  await second.evaluate(async (bytes) => {
    await tarvik.drive.addAll([new File([Uint8Array.from(bytes)], 'tarvik-drive.zip')]);
  }, [...zip]);
  assert.deepEqual(await page.driveNames(second), names);
  assert.deepEqual(await page.download(second, 'FACE.TVK'), files['face.tvk']);
  assert.deepEqual(await page.download(second, 'üBER.PAL'), files['über.pal']);
  await second.close();
});

test("a ZIP made elsewhere: its deflated files are added, and each it cannot give is listed", async () => {
  const zip = python(`
import io, sys, zipfile
out = io.BytesIO()
with zipfile.ZipFile(out, 'w') as z:
    z.writestr('packed.tvk', b'x' * 5000, compress_type=zipfile.ZIP_DEFLATED)
    z.writestr('plain.pal', b'1\\n2\\n')
    z.writestr('icons/', b'')
    z.writestr('icons/in.tvk', b'in a folder')
    z.writestr('huge.tvk', b'\\0' * (1024 * 1024 + 1), compress_type=zipfile.ZIP_DEFLATED)
    z.writestr('bad+name', b'refused by the editor')
sys.stdout.buffer.write(out.getvalue())`);
  const tab = await page.open(browser, await ownDrive());
  await tab.evaluate(async (bytes) => {
    await tarvik.drive.addAll([new File([Uint8Array.from(bytes)], 'other.zip'), new File([Uint8Array.from([1, 2, 3])], 'broken.zip'),
                                 new File([Uint8Array.from([0x50, 0x4b, 3, 4, ...new Array(40).fill(7)])], 'cut.zip')]);
  }, [...zip]);
  // Three bytes named .zip are no archive: an ordinary file of that name.
  assert.deepEqual(await page.driveNames(tab), ['BROKEN.ZIP', 'PACKED.TVK', 'PLAIN.PAL']);
  assert.deepEqual(await page.download(tab, 'PACKED.TVK'), Buffer.from('x'.repeat(5000)));
  const lines = await tab.$eval('#drive-message', (m) => m.innerText.split('\n'));
  const refused = lines.filter((line) => / is not added: /.test(line));
  assert.match(refused[0], /^"icons\/in\.tvk" of other\.zip is not added: it is in a folder of the archive\.$/);
  assert.match(refused[1], /^"huge\.tvk" of other\.zip is not added: it is 1,048,577 bytes/);
  assert.match(refused[2], /^"bad\+name" is not added: "\+" is not allowed/);
  assert.equal(refused[3], '"cut.zip" is not added: it is no ZIP archive (no end record).');
  assert.equal(refused.length, 4, lines.join('\n'));
  await tab.close();
});

test('a ZIP refused whole leaves the drive as it was, saying why; a ZIP in a ZIP is added as a file', async () => {
  const made = JSON.parse(python(`
import io, json, struct, zipfile
def archive(entries):
    out = io.BytesIO()
    with zipfile.ZipFile(out, 'w') as z:
        for name, data in entries: z.writestr(name, data)
    return bytearray(out.getvalue())
shared = archive([('FACE.TVK', b'from the archive'), ('MORE.TVK', b'from the archive')])
# The second entry's record points at the first entry's bytes.
end = shared.rfind(b'PK\\x05\\x06')
second = shared.index(b'PK\\x01\\x02', struct.unpack_from('<I', shared, end + 16)[0] + 4)
struct.pack_into('<I', shared, second + 42, 0)
inner = archive([('X.TVK', b'inside')])
print(json.dumps({'shared': shared.hex(), 'inner': inner.hex(), 'outer': archive([('INNER.ZIP', bytes(inner))]).hex()}))`));
  const tab = await page.open(browser, await ownDrive());
  await page.drop(tab, { 'face.tvk': 'mine' });
  await tab.evaluate(async (hex) => {
    const bytes = Uint8Array.from(hex.match(/../g), (pair) => parseInt(pair, 16));
    await tarvik.drive.addAll([new File([bytes], 'shared.zip')]);
  }, made.shared);
  assert.equal(await message(tab), '"shared.zip" is not added: some of its entries share their bytes.');
  assert.deepEqual(await page.driveNames(tab), ['FACE.TVK']);
  assert.deepEqual(await page.download(tab, 'FACE.TVK'), Buffer.from('mine'));

  await tab.evaluate(async (hex) => {
    const bytes = Uint8Array.from(hex.match(/../g), (pair) => parseInt(pair, 16));
    await tarvik.drive.addAll([new File([bytes], 'outer.zip')]);
  }, made.outer);
  assert.deepEqual(await page.driveNames(tab), ['FACE.TVK', 'INNER.ZIP']);
  assert.deepEqual(await page.download(tab, 'INNER.ZIP'), Buffer.from(made.inner, 'hex'));
  await tab.close();
});

test('a share link carries the icon and palette to another drive, named by the link, replacing nothing', async () => {
  const tab = await page.open(browser, await ownDrive());
  await page.click(tab, strip(13));
  await page.click(tab, cell(6, 6));
  await page.click(tab, increase);
  for (const [command, name] of [[saveImage, 'model'], [savePalette, 'model.pal']]) {
    await page.click(tab, command);
    await page.type(tab, name);
    await page.press(tab, 'Enter');
    await page.whenWaiting(tab);
  }
  const model = { image: await page.download(tab, 'MODEL.TVK'), palette: await page.download(tab, 'MODEL.PAL') };
  await tab.click('#share-button');
  const link = new URL(await tab.$eval('#share-link', (input) => input.value));
  assert.ok(link.hash.length < 800, `${link.hash.length} characters`);
  await tab.close();

  // Named by the image's last save: opened on a drive that has a MODEL.TVK
  // of its own, that file is kept, and the link's files take the next name.
  const address = await ownDrive();
  const other = await page.open(browser, address);
  await page.drop(other, { 'model.tvk': 'mine' });
  await other.evaluate(() => tarvik.drive.whenStored());
  await other.close();
  const opened = await page.open(browser, address + link.hash);
  assert.deepEqual(await page.driveNames(opened), ['MODEL.TVK', 'MODEL2.PAL', 'MODEL2.TVK']);
  assert.deepEqual(await page.download(opened, 'MODEL.TVK'), Buffer.from('mine'));
  assert.deepEqual(await page.download(opened, 'MODEL2.TVK'), model.image);
  assert.deepEqual(await page.download(opened, 'MODEL2.PAL'), model.palette);
  assert.match(await message(opened), /the link's icon and palette are MODEL2\.TVK and MODEL2\.PAL/);
  assert.equal(await opened.evaluate(() => location.hash), '');
  // The editor starts with them, as with the window's FILE and --palette.
  const expected = replayIn({ 'MODEL2.TVK': model.image, 'MODEL2.PAL': model.palette },
                            ['open-image MODEL2.TVK', 'open-palette MODEL2.PAL', 'pass', 'screenshot start.png']);
  await page.assertScreenIs(opened, path.join(expected, 'start.png'));
  await opened.close();

  const damaged = await page.open(browser, (await ownDrive()) + '#share=ICON/AAAA/AAAA');
  assert.equal(await message(damaged), 'The link is not opened: its icon or palette is damaged.');
  assert.deepEqual(await page.driveNames(damaged), []);
  await damaged.close();
});

test('a malformed share link is refused with a message, its fragment cleared, and the editor starts as usual, again after a reload', async () => {
  const icon = Buffer.alloc(407).toString('base64url'), palette = Buffer.from('15\r\n').toString('base64url');
  const links = {
    [`#share=%E0%A4%A/${icon}/${palette}`]: 'its name is not one of at most 8 letters, digits, - or _',
    [`#share=ABCDEFGHI/${icon}/${palette}`]: 'its name is not one of at most 8 letters, digits, - or _',
    [`#share=FACE/${icon.slice(0, -1)}!/${palette}`]: 'its icon or palette is damaged',
    [`#share=FACE/${Buffer.alloc(406).toString('base64url')}/${palette}`]: 'its icon or palette is damaged',
    [`#share=FACE/${icon}`]: 'it is not of the form #share=NAME/ICON/PALETTE',
  };
  const address = await ownDrive();
  const start = replayIn({}, ['screenshot start.png']);
  for (const [hash, why] of Object.entries(links)) {
    const tab = await page.open(browser, address + hash);
    assert.equal(await message(tab), `The link is not opened: ${why}.`, hash);
    assert.equal(await tab.evaluate(() => location.hash), '', hash);
    assert.deepEqual(await page.driveNames(tab), [], hash);
    await page.assertScreenIs(tab, path.join(start, 'start.png'));
    await tab.reload();
    await page.whenWaiting(tab);
    assert.equal(await message(tab), '', hash);
    await tab.close();
  }
});
