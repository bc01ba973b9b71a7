// The drive's own rules, in node: what it takes, what it reads as an
// archive, what its list shows, and the names of what it gives.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { LARGEST_ARCHIVE, LARGEST_UPLOAD, isUsersFile, launchedPair, pngNameOf, readsAsArchive, sizeRefusal }
  from '../../../../platform/web/page/drive_rules.js';

const MIB = 1024 * 1024;

test('the drive takes files of at most 1 MiB, and says so of a larger one', () => {
  assert.equal(LARGEST_UPLOAD, MIB);
  for (const size of [0, 1, MIB - 1, MIB]) assert.equal(sizeRefusal(size), null, `${size} bytes`);
  assert.equal(sizeRefusal(MIB + 1),
               'it is 1,048,577 bytes, and the drive takes files of at most 1 MiB (1,048,576 bytes)');
  assert.match(sizeRefusal(4 * 2 ** 30), /^it is 4,294,967,296 bytes, /);
});

test('a file is read as a ZIP archive by a name ending in .zip, in any case, of at most 64 MiB', () => {
  assert.equal(LARGEST_ARCHIVE, 64 * MIB);
  const cases = [
    ['drive.zip', 100, true], ['DRIVE.ZIP', 100, true], ['a.Zip', 0, true], ['.zip', 22, true],
    ['drive.zip', 64 * MIB, true], ['drive.zip', 64 * MIB + 1, false],
    ['zip', 100, false], ['drive.zipx', 100, false], ['drive.zip.tvk', 100, false], ['drivezip', 100, false],
  ];
  for (const [name, size, expected] of cases) assert.equal(readsAsArchive(name, size), expected, `${name}, ${size} bytes`);
});

test('the list leaves out the names that begin with a dot, and only those', () => {
  const cases = [['FACE.TVK', true], ['A', true], ['A.', true], ['.tarvik-upload', false], ['.recovered.tvk', false],
                 ['.', false], ['..', false]];
  for (const [name, listed] of cases) assert.equal(isUsersFile(name), listed, name);
});

test('the picture of an image file is named by the file with .png for its last extension', () => {
  const cases = [['FACE.TVK', 'FACE.png'], ['FACE', 'FACE.png'], ['FACE.', 'FACE.png'], ['A.B.C', 'A.B.png'],
                 ['üBER.TVK', 'üBER.png']];
  for (const [name, png] of cases) assert.equal(pngNameOf(name), png, name);
});

test('of the files opened with the app, the first image and the first palette are opened', () => {
  assert.deepEqual(launchedPair(['A.PAL', 'B.TVK', 'C.TVK', 'D.PAL']), { image: 'B.TVK', palette: 'A.PAL' });
  assert.deepEqual(launchedPair(['face.tvk']), { image: 'face.tvk', palette: '' });
  assert.deepEqual(launchedPair(['grey.Pal']), { image: '', palette: 'grey.Pal' });
  assert.deepEqual(launchedPair(['NOTES.TXT', 'TVK', 'A.TVK.BAK', 'PAL']), { image: '', palette: '' });
});
