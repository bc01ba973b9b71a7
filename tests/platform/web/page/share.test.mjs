// Share links, in node: the base64url of their icon and palette held against
// a model written from its rules, their names at and past their limits, and
// fragments of every form.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { fromBase64Url, putSharedFiles, shareFragment, shareNameOf, sharedFiles, toBase64Url }
  from '../../../../platform/web/page/share.js';

// base64url (RFC 4648, section 5) without padding: every 6 bits, first bit
// first, one character of A-Z a-z 0-9 - _; a last group of fewer bits is
// filled with zero bits.
const ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_';
function modelBase64Url(bytes) {
  const bits = [...bytes].map((byte) => byte.toString(2).padStart(8, '0')).join('');
  let text = '';
  for (let at = 0; at < bits.length; at += 6) text += ALPHABET[parseInt(bits.slice(at, at + 6).padEnd(6, '0'), 2)];
  return text;
}

// Bytes of every value, in an order that is not their own.
const sample = (length, seed = 7) => Uint8Array.from({ length }, (_, i) => (i * 167 + seed * 31 + (i >> 3)) & 0xff);

const IMAGE = sample(407);
const PALETTE = new TextEncoder().encode(Array.from({ length: 16 }, (_, i) => `${i}\r\n`).join(''));
const fragment = (name, image = IMAGE, palette = PALETTE) => `#${shareFragment(name, image, palette)}`;

test('the icon and palette are in base64url as its rules give it, and read back', () => {
  for (const bytes of [sample(0), sample(1), sample(2), sample(3), sample(4), sample(5), Uint8Array.from([0xfb, 0xff]),
                       Uint8Array.from({ length: 256 }, (_, i) => i), IMAGE]) {
    const text = toBase64Url(bytes);
    assert.equal(text, modelBase64Url(bytes), `${bytes.length} bytes`);
    assert.deepEqual(fromBase64Url(text), bytes, `${bytes.length} bytes`);
  }
});

test('base64url with a character outside its alphabet, padding, or a lone last character is refused', () => {
  for (const text of ['AB+C', 'AB/C', 'AB=C', 'AAA=', 'AB C', 'ABÄC', 'AB%41', 'A', 'AAAAA']) {
    assert.throws(() => fromBase64Url(text), Error, text);
  }
});

test('a link is named by the image file last saved or loaded, SHARED where that name cannot stand', () => {
  const cases = [
    ['FACE.TVK', 'FACE'], ['face.tvk', 'FACE'], ['C:\\FACE.TVK', 'FACE'], ['C:FACE.TVK', 'FACE'], ['A\\B\\FACE', 'FACE'],
    ['ABCDEFGH.TVK', 'ABCDEFGH'], ['A-B_9', 'A-B_9'], ['X', 'X'],
    ['ABCDEFGHI.TVK', 'SHARED'], ['', 'SHARED'], ['.TVK', 'SHARED'], ['A B.TVK', 'SHARED'], ['\x81BER.TVK', 'SHARED'],
    [null, 'SHARED'],
  ];
  for (const [imageName, name] of cases) assert.equal(shareNameOf(imageName), name, String(imageName));
});

test('a fragment is a link when it begins #share=, and opened only as #share=NAME/ICON/PALETTE', () => {
  for (const hash of ['', '#', '#sharing=A/B/C', '#SHARE=A/AAAA/AAAA', '#x#share=A/AAAA/AAAA', '#share']) {
    assert.equal(sharedFiles(hash), null, hash);
  }
  const icon = toBase64Url(IMAGE), palette = toBase64Url(PALETTE);
  for (const hash of ['#share=', '#share=A', `#share=A/${icon}`, `#share=A/${icon}/${palette}/`, `#share=A/${icon}/${palette}/x`,
                      `#share=A//${icon}/${palette}`]) {
    assert.equal(sharedFiles(hash).message, 'it is not of the form #share=NAME/ICON/PALETTE', hash);
  }
});

test('a link gives its name in capitals, its icon and its palette', () => {
  assert.deepEqual(sharedFiles(fragment('face')), { name: 'FACE', image: IMAGE, palette: PALETTE });
  assert.deepEqual(sharedFiles(fragment('%41b')).name, 'AB');  // an escape, as a browser may write one
});

test('a link\'s name is of 1 to 8 letters, digits, - or _', () => {
  for (const name of ['A', 'ABCDEFGH', 'a-b_0129', '_', '-']) assert.ok(!(sharedFiles(fragment(name)) instanceof Error), name);
  // A bad % escape is a name that cannot be read, as is a name past its limit.
  for (const name of ['', 'ABCDEFGHI', 'A.B', 'A%20B', 'ÄB', 'A+B', '%', 'A%4', '%ZZ', '%C3', '%E0%A4%A', '%FF']) {
    assert.equal(sharedFiles(fragment(name)).message, 'its name is not one of at most 8 letters, digits, - or _', name);
  }
});

test('a link\'s icon is the 407 bytes of an image file, its palette at most 1024 bytes', () => {
  for (const [image, palette] of [[IMAGE, PALETTE], [IMAGE, sample(1024)], [IMAGE, sample(0)]]) {
    assert.deepEqual(sharedFiles(fragment('A', image, palette)), { name: 'A', image, palette });
  }
  for (const [image, palette] of [[sample(406), PALETTE], [sample(408), PALETTE], [sample(0), PALETTE], [IMAGE, sample(1025)]]) {
    assert.equal(sharedFiles(fragment('A', image, palette)).message, 'its icon or palette is damaged',
                 `${image.length} and ${palette.length} bytes`);
  }
  const icon = toBase64Url(IMAGE), palette = toBase64Url(PALETTE);
  for (const hash of [`#share=A/${icon.slice(0, -1)}/${palette}`, `#share=A/${icon}=/${palette}`,
                      `#share=A/${icon}/${palette}+`, `#share=A/${icon}/${palette.slice(0, -2)}%41`]) {
    assert.equal(sharedFiles(hash).message, 'its icon or palette is damaged', hash);
  }
});

// A drive of named files, as putSharedFiles uses one.
function driveOf(files) {
  const held = new Map(Object.entries(files).map(([name, bytes]) => [name, Uint8Array.from(bytes)]));
  return {
    held,
    bytesOrNone: (name) => held.get(name) ?? null,
    write: (name, bytes) => held.set(name, bytes),
  };
}

test('a link\'s files take its name, or that name with the first number from 2 that holds nothing else', () => {
  const shared = sharedFiles(fragment('FACE'));
  const empty = driveOf({});
  assert.deepEqual(putSharedFiles(empty, shared),
                   { image: 'FACE.TVK', palette: 'FACE.PAL', note: 'FACE.TVK and FACE.PAL are the link\'s icon and palette.' });
  assert.deepEqual([...empty.held.keys()], ['FACE.TVK', 'FACE.PAL']);
  // The same bytes already there: the files are the link's, under its name.
  assert.equal(putSharedFiles(driveOf({ 'FACE.TVK': IMAGE, 'FACE.PAL': PALETTE }), shared).image, 'FACE.TVK');
  // Either file of the name holding something else moves both on.
  for (const taken of [{ 'FACE.TVK': [1] }, { 'FACE.PAL': [1] }, { 'FACE.TVK': IMAGE, 'FACE.PAL': [1] }]) {
    const drive = driveOf({ ...taken, 'FACE2.TVK': [2] });
    const put = putSharedFiles(drive, shared);
    assert.deepEqual([put.image, put.palette], ['FACE3.TVK', 'FACE3.PAL'], Object.keys(taken).join());
    assert.equal(put.note, 'FACE.TVK or FACE.PAL holds something else: the link\'s icon and palette are FACE3.TVK and FACE3.PAL.');
    for (const [name, bytes] of Object.entries(taken)) assert.deepEqual(drive.held.get(name), Uint8Array.from(bytes), `${name} is kept`);
  }
});

test('a numbered name keeps to 8 characters, the number from 2 to 99; with all of them taken the link is not put', () => {
  const shared = sharedFiles(fragment('ABCDEFGH'));
  const taken = (count) => Object.fromEntries(
    Array.from({ length: count }, (_, n) => [n === 0 ? 'ABCDEFGH.TVK' : `${'ABCDEFGH'.slice(0, 8 - String(n + 1).length)}${n + 1}.TVK`, [0]]));
  const cases = [[1, 'ABCDEFG2'], [8, 'ABCDEFG9'], [9, 'ABCDEF10'], [98, 'ABCDEF99']];
  for (const [count, name] of cases) {
    const put = putSharedFiles(driveOf(taken(count)), shared);
    assert.equal(put.image, `${name}.TVK`, `${count} names taken`);
    assert.ok(name.length <= 8);
  }
  const full = driveOf(taken(99));
  assert.equal(putSharedFiles(full, shared), null);
  assert.equal(full.held.size, 99, 'nothing is written');
  // A short name has room for the number.
  assert.equal(putSharedFiles(driveOf({ 'AB.TVK': [0] }), sharedFiles(fragment('AB'))).image, 'AB2.TVK');
});
