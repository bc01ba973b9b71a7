// The drive's ZIP archives, in node: what the page writes as Python's zipfile
// reads it, field by field; what zipfile writes as the page reads it; and
// the entries the page refuses, each with its reason.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { deflateRawSync } from 'node:zlib';
import { crc32, looksLikeZip, makeZip, readZip } from '../../../../platform/web/page/zip.js';
import { python, zipfileReads } from './python.mjs';

const MIB = 1024 * 1024;
const sample = (length, seed = 3) => Uint8Array.from({ length }, (_, i) => (i * 151 + seed * 17 + (i >> 5)) & 0xff);
const bytesOf = async (blob) => new Uint8Array(await blob.arrayBuffer());
const hex = (bytes) => Buffer.from(bytes).toString('hex');
// An archive's entries as readZip gives them: [name, bytes in hex] or [name, refusal].
const read = async (archive) => (await readZip(archive)).map((e) => [e.name, e.refusal ?? hex(e.bytes)]);

// The date and time fields of a ZIP entry: the local date and time, the
// seconds in steps of two (rounded down), the years from 1980.
function dosFields(year, month, day, hours, minutes, seconds) {
  return { date: ((year - 1980) << 9) | (month << 5) | day, time: (hours << 11) | (minutes << 5) | (seconds >> 1) };
}

test('a ZIP of the drive reads in zipfile with every field of every entry as the format gives it', async () => {
  const files = [
    { name: 'FACE.TVK', bytes: sample(407), date: new Date(2026, 6, 15, 13, 45, 37), fields: [2026, 7, 15, 13, 45, 36] },
    { name: 'üBER.PAL', bytes: new TextEncoder().encode('15\r\n7\r\n'), date: new Date(1999, 11, 31, 23, 59, 59),
      fields: [1999, 12, 31, 23, 59, 58] },
    { name: 'EMPTY', bytes: new Uint8Array(0), date: new Date(1980, 0, 1, 0, 0, 0), fields: [1980, 1, 1, 0, 0, 0] },
    { name: 'LAST', bytes: sample(3), date: new Date(2107, 11, 31, 23, 59, 58), fields: [2107, 12, 31, 23, 59, 58] },
  ];
  const zip = await bytesOf(makeZip(files));
  const reads = zipfileReads(zip);
  assert.equal(reads.testzip, null);
  assert.equal(reads.comment, '');
  let offset = 0;
  assert.equal(reads.entries.length, files.length);
  files.forEach((file, i) => {
    const { central, local, bytes } = reads.entries[i];
    const name = Buffer.from(file.name, 'utf8');
    const crc = crc32Independent(file.bytes);
    assert.deepEqual(central, {
      filename: file.name, date_time: file.fields, compress_type: 0, create_system: 3, create_version: 30,
      extract_version: 10, reserved: 0, flag_bits: 0x800, volume: 0, internal_attr: 0, external_attr: 0o100644 * 65536,
      header_offset: offset, CRC: crc, compress_size: file.bytes.length, file_size: file.bytes.length, comment: '', extra: '',
    }, file.name);
    assert.deepEqual(local, {
      signature: 0x04034b50, version: 10, flags: 0x800, method: 0, ...dosFields(...file.fields), crc,
      packed: file.bytes.length, size: file.bytes.length, name: file.name, extra: 0,
    }, file.name);
    assert.equal(bytes, hex(file.bytes), file.name);
    offset += 30 + name.length + file.bytes.length;
  });
});

test('a time of 1980 to 2107 is written as it is; one before 1980 as the first the fields hold, one after 2107 as the last', async () => {
  const cases = [
    [new Date(1979, 11, 31, 23, 59, 59), [1980, 1, 1, 0, 0, 0]], [new Date(1970, 5, 15, 12, 0, 0), [1980, 1, 1, 0, 0, 0]],
    [new Date(1980, 0, 1, 0, 0, 1), [1980, 1, 1, 0, 0, 0]], [new Date(1980, 5, 15, 12, 30, 10), [1980, 6, 15, 12, 30, 10]],
    [new Date(2107, 2, 1, 8, 0, 0), [2107, 3, 1, 8, 0, 0]], [new Date(2107, 11, 31, 23, 59, 59), [2107, 12, 31, 23, 59, 58]],
    [new Date(2108, 0, 1, 0, 0, 0), [2107, 12, 31, 23, 59, 58]], [new Date(2200, 6, 1, 1, 2, 3), [2107, 12, 31, 23, 59, 58]],
  ];
  const zip = await bytesOf(makeZip(cases.map(([date], i) => ({ name: `T${i}`, bytes: new Uint8Array(0), date }))));
  assert.deepEqual(zipfileReads(zip).entries.map((entry) => entry.central.date_time), cases.map(([, fields]) => fields));
});

// CRC-32 as Python's zlib computes it.
function crc32Independent(bytes) {
  return Number(python('import sys, zlib; print(zlib.crc32(sys.stdin.buffer.read()))', Buffer.from(bytes)).toString());
}

test('the check sum is CRC-32 as zlib computes it', () => {
  for (const bytes of [new Uint8Array(0), Uint8Array.from([0]), new TextEncoder().encode('123456789'), sample(4096)]) {
    assert.equal(crc32(bytes), crc32Independent(bytes), `${bytes.length} bytes`);
  }
  assert.equal(crc32(new TextEncoder().encode('123456789')), 0xcbf43926);  // the check value of CRC-32
});

// Archives as zipfile writes them, each with what the page gives of it.
const WRITTEN = python(`
import io, json, sys, zipfile
out = {}
def archive(name, write, **options):
    data = io.BytesIO()
    with zipfile.ZipFile(data, 'w', **options) as z:
        write(z)
    out[name] = data.getvalue().hex()

archive('stored and deflated', lambda z: (
    z.writestr('A.TVK', bytes(range(256)) + bytes(151)),
    z.writestr('B.PAL', b'15\\r\\n' * 16, compress_type=zipfile.ZIP_DEFLATED, compresslevel=9),
    z.writestr('C', b'xyz' * 5000, compress_type=zipfile.ZIP_DEFLATED, compresslevel=1),
    z.writestr('EMPTY', b''),
    z.writestr('EMPTY.DEF', b'', compress_type=zipfile.ZIP_DEFLATED),
    z.writestr('\\u00fcBER.PAL', b'7\\r\\n')))

class Unseekable(io.RawIOBase):
    def __init__(self): self.data = bytearray()
    def writable(self): return True
    def write(self, b): self.data += b; return len(b)
stream = Unseekable()
with zipfile.ZipFile(stream, 'w', compression=zipfile.ZIP_DEFLATED) as z:
    with z.open('STREAMED.TVK', 'w') as f: f.write(b'streamed ' * 100)
    with z.open('STORED', 'w') as f: f.write(b'as it is')
out['with data descriptors'] = bytes(stream.data).hex()

def commented(z):
    z.comment = b'an archive comment'
    info = zipfile.ZipInfo('NOTED.TVK', (2001, 2, 3, 4, 5, 6))
    info.comment = b'an entry comment'
    info.extra = b'\\xfe\\xca\\x04\\x00abcd'
    z.writestr(info, b'noted')
archive('comments and extra fields', commented)

def longest_comment(z):
    z.comment = b'c' * 65535  # the most its length field holds
    z.writestr('END.TVK', b'behind the comment')
archive('the longest comment', longest_comment)

def zip64(z):
    with z.open('BIG.TVK', 'w', force_zip64=True) as f: f.write(b'zip64 ' * 10)
archive('zip64 headers', zip64)

archive('folders and other methods', lambda z: (
    z.writestr('icons/', b''),
    z.writestr('icons/in.tvk', b'in a folder'),
    z.writestr('B.BZ', b'bzip2', compress_type=zipfile.ZIP_BZIP2),
    z.writestr('L.XZ', b'lzma', compress_type=zipfile.ZIP_LZMA),
    z.writestr('TOP.TVK', b'at the top')))

archive('at the size limit', lambda z: (
    z.writestr('FULL', bytes(1024 * 1024), compress_type=zipfile.ZIP_DEFLATED),
    z.writestr('OVER', bytes(1024 * 1024 + 1), compress_type=zipfile.ZIP_DEFLATED)))
print(json.dumps(out))`);
const written = JSON.parse(WRITTEN);
const archive = (name) => Uint8Array.from(Buffer.from(written[name], 'hex'));

test('stored and deflated entries that zipfile writes are read exactly, their names in UTF-8', async () => {
  const stored = Buffer.concat([Buffer.from([...Array(256).keys()]), Buffer.alloc(151)]);
  assert.deepEqual(await read(archive('stored and deflated')), [
    ['A.TVK', stored.toString('hex')], ['B.PAL', Buffer.from('15\r\n'.repeat(16)).toString('hex')],
    ['C', Buffer.from('xyz'.repeat(5000)).toString('hex')], ['EMPTY', ''], ['EMPTY.DEF', ''],
    ['üBER.PAL', Buffer.from('7\r\n').toString('hex')],
  ]);
});

test('entries with data descriptors, comments, extra fields and zip64 headers are read exactly', async () => {
  assert.deepEqual(await read(archive('with data descriptors')),
                   [['STREAMED.TVK', Buffer.from('streamed '.repeat(100)).toString('hex')], ['STORED', Buffer.from('as it is').toString('hex')]]);
  assert.deepEqual(await read(archive('comments and extra fields')), [['NOTED.TVK', Buffer.from('noted').toString('hex')]]);
  assert.deepEqual(await read(archive('zip64 headers')), [['BIG.TVK', Buffer.from('zip64 '.repeat(10)).toString('hex')]]);
});

test('the end record is found behind the longest comment an archive holds', async () => {
  assert.deepEqual(await read(archive('the longest comment')), [['END.TVK', Buffer.from('behind the comment').toString('hex')]]);
});

test('folders are passed over; an entry in a folder or in another compression is refused, saying which', async () => {
  assert.deepEqual(await read(archive('folders and other methods')), [
    ['icons/in.tvk', 'it is in a folder of the archive'],
    ['B.BZ', 'its compression (method 12) is not one the page reads'],
    ['L.XZ', 'its compression (method 14) is not one the page reads'],
    ['TOP.TVK', Buffer.from('at the top').toString('hex')],
  ]);
});

test('an entry of at most 1 MiB is read, a larger one refused by its size', async () => {
  const entries = await readZip(archive('at the size limit'));
  assert.equal(entries[0].name, 'FULL');
  assert.deepEqual(entries[0].bytes, new Uint8Array(MIB));
  assert.deepEqual(entries[1], { name: 'OVER', refusal: 'it is 1,048,577 bytes, and the drive takes files of at most 1 MiB (1,048,576 bytes)' });
});

// The fields of a ZIP of the page's own, to damage.
const CENTRAL_AT = (zip) => new DataView(zip.buffer).getUint32(zip.length - 22 + 16, true);

async function twoEntries() {
  return bytesOf(makeZip([{ name: 'A.TVK', bytes: sample(407) }, { name: 'B.PAL', bytes: sample(40, 9) }]));
}

test('a damaged entry is refused with its reason, and the others are read', async () => {
  const cases = {
    'a byte of its data changed': (zip) => { zip[30 + 5 + 100] ^= 1; },
    'its check sum changed': (zip) => { new DataView(zip.buffer).setUint32(CENTRAL_AT(zip) + 16, 0x12345678, true); },
    'its local header\'s signature changed': (zip) => { zip[0] = 0; },
    'its local header past the end': (zip) => { new DataView(zip.buffer).setUint32(CENTRAL_AT(zip) + 42, zip.length - 10, true); },
    'its data running past the end': (zip) => {
      const central = new DataView(zip.buffer, CENTRAL_AT(zip));
      central.setUint32(20, zip.length, true);
    },
    'its size larger than its data': (zip) => { new DataView(zip.buffer).setUint32(CENTRAL_AT(zip) + 24, 408, true); },
  };
  const reasons = {
    'a byte of its data changed': 'its entry is damaged (the check sum differs)',
    'its check sum changed': 'its entry is damaged (the check sum differs)',
    'its local header\'s signature changed': 'its entry is damaged',
    'its local header past the end': 'its entry is damaged',
    'its data running past the end': 'its entry is damaged',
    'its size larger than its data': 'its entry is damaged (the check sum differs)',
  };
  for (const [damage, make] of Object.entries(cases)) {
    const zip = await twoEntries();
    make(zip);
    assert.deepEqual(await read(zip), [['A.TVK', reasons[damage]], ['B.PAL', hex(sample(40, 9))]], damage);
  }
});

test('a deflated entry cut short, or with its stream damaged, is refused as damaged', async () => {
  const data = sample(5000, 5).map((byte, i) => (i % 7 ? 65 : byte));
  const deflated = deflateRawSync(data);
  const entry = (packed, crc = crc32(data)) => ({ packed, crc, size: data.length });
  for (const [damage, { packed, crc, size }] of [
    ['cut short', entry(deflated.subarray(0, deflated.length >> 1))],
    ['its stream damaged', entry(Uint8Array.from(deflated, (byte, i) => (i === 0 ? 0xff : byte)))],
  ]) {
    const zip = rawZip([{ name: 'D.TVK', method: 8, packed, crc, size }]);
    assert.deepEqual(await read(zip), [['D.TVK', 'its entry is damaged']], damage);
  }
});

// A header of `length` bytes holding the fields [at, width, value],
// little-endian.
function header(length, fields) {
  const bytes = Buffer.alloc(length);
  for (const [at, width, value] of fields) bytes[width === 2 ? 'writeUInt16LE' : 'writeUInt32LE'](value, at);
  return bytes;
}

// The fields a local header and a central record share, from `at` on.
const entryFields = (at, { flags, method, crc, packed, size }, nameLength) => [
  [at, 2, flags], [at + 2, 2, method], [at + 8, 4, crc], [at + 12, 4, packed.length], [at + 16, 4, size], [at + 20, 2, nameLength],
];

// An archive of entries as given, with no check of its own: [{name, method,
// packed, crc, size, flags, at, local}], "at" the entry whose local header
// to point at instead of the entry's own, "local" an offset to point at.
function rawZip(given) {
  const entries = given.map((entry) => ({ method: 0, flags: 0, ...entry, encoded: Buffer.from(entry.name) }));
  const parts = [], centrals = [], offsets = [];
  let offset = 0;
  for (const entry of entries) {
    offsets.push(offset);
    parts.push(header(30, [[0, 4, 0x04034b50], [4, 2, 20], ...entryFields(6, entry, entry.encoded.length)]), entry.encoded,
               Buffer.from(entry.packed));
    offset += 30 + entry.encoded.length + entry.packed.length;
  }
  entries.forEach((entry, i) => {
    const local = entry.local ?? offsets[entry.at ?? i];
    centrals.push(header(46, [[0, 4, 0x02014b50], [4, 2, 20], [6, 2, 20], ...entryFields(8, entry, entry.encoded.length),
                              [42, 4, local]]), entry.encoded);
  });
  const list = Buffer.concat(centrals);
  const end = header(22, [[0, 4, 0x06054b50], [8, 2, entries.length], [10, 2, entries.length], [12, 4, list.length],
                          [16, 4, offset]]);
  return Uint8Array.from(Buffer.concat([...parts, list, end]));
}

test('an entry neither stored (method 0) nor deflated (method 8) is refused by its method', async () => {
  const data = Buffer.from('packed some other way');
  const methods = [1, 6, 7, 9, 12, 99];
  const zip = rawZip(methods.map((method) => ({ name: `M${method}`, method, packed: data, crc: crc32(data), size: data.length })));
  assert.deepEqual(await read(zip), methods.map((method) => [`M${method}`, `its compression (method ${method}) is not one the page reads`]));
});

test('an encrypted entry is refused as encrypted', async () => {
  const data = Buffer.from('secret');
  const zip = rawZip([{ name: 'S.TVK', packed: data, crc: crc32(data), size: data.length, flags: 1 }]);
  assert.deepEqual(await read(zip), [['S.TVK', 'it is encrypted']]);
});

test('bytes that are no archive, or whose list of files is damaged, are refused whole with the reason', async () => {
  const zip = await twoEntries();
  const noEnd = zip.slice(0, zip.length - 22);
  await assert.rejects(readZip(noEnd), { message: 'it is no ZIP archive (no end record)' });
  const badList = zip.slice();
  badList[CENTRAL_AT(zip) + 46 + 5] = 0;  // the second central record's signature
  await assert.rejects(readZip(badList), { message: 'its list of files is damaged' });
  const moreThanListed = zip.slice();
  new DataView(moreThanListed.buffer).setUint16(zip.length - 22 + 10, 3, true);
  await assert.rejects(readZip(moreThanListed), { message: 'its list of files is damaged' });
});

test('bytes look like a ZIP archive from its first local header\'s signature and the end record\'s length', () => {
  const start = [0x50, 0x4b, 3, 4];
  assert.equal(looksLikeZip(Uint8Array.from([...start, ...new Array(18).fill(0)])), true);
  assert.equal(looksLikeZip(Uint8Array.from([...start, ...new Array(17).fill(0)])), false);
  assert.equal(looksLikeZip(Uint8Array.from([0x50, 0x4b, 5, 6, ...new Array(18).fill(0)])), false);
});

// How many bytes the inflaters made while `work` ran: the page's inflater,
// counted at its output.
async function inflatedDuring(work) {
  const Inflater = globalThis.DecompressionStream;
  let made = 0;
  globalThis.DecompressionStream = class {
    constructor(format) {
      const inner = new Inflater(format);
      this.writable = inner.writable;
      this.readable = inner.readable.pipeThrough(new TransformStream({
        transform(chunk, out) {
          made += chunk.length;
          out.enqueue(chunk);
        },
      }));
    }
  };
  try {
    return { result: await work(), made };
  } finally {
    globalThis.DecompressionStream = Inflater;
  }
}

const ZEROS = deflateRawSync(Buffer.alloc(64 * MIB));  // 64 MiB in about 64 KB

test('an entry that inflates past its size is stopped within a megabyte of it, and refused', async () => {
  for (const size of [1000, MIB]) {
    const zip = rawZip([{ name: 'BOMB.TVK', method: 8, packed: ZEROS, crc: 0, size }]);
    const { result, made } = await inflatedDuring(() => read(zip));
    assert.deepEqual(result, [['BOMB.TVK', 'its entry is damaged (it holds more than its size says)']], `${size} bytes`);
    assert.ok(made <= size + MIB, `${made.toLocaleString('en')} bytes made for an entry of ${size}`);
  }
});

const oneMiB = { packed: deflateRawSync(Buffer.alloc(MIB)), crc: crc32(new Uint8Array(MIB)), size: MIB, method: 8 };

test('an archive\'s files come to at most 64 MiB; past that it is refused whole, before anything is inflated', async () => {
  const files = (count) => Array.from({ length: count }, (_, i) => ({ name: `F${i}`, ...oneMiB }));
  const full = await readZip(rawZip([...files(64), { name: 'in/folder', ...oneMiB }]));
  assert.equal(full.length, 65);
  assert.ok(full.slice(0, 64).every((entry) => entry.bytes.length === MIB));  // the one refused does not count
  const { result, made } = await inflatedDuring(() => readZip(rawZip(files(65))).catch((error) => error));
  assert.equal(result.message, 'its files come to 68,157,440 bytes, and the drive takes at most 64 MiB (67,108,864 bytes) from one archive');
  assert.equal(made, 0);
});

test('an archive has at most 512 entries, folders among them; past that it is refused whole', async () => {
  const empty = (count) => Array.from({ length: count }, (_, i) => ({ name: i ? `E${i}` : 'dir/', packed: new Uint8Array(0), crc: 0, size: 0 }));
  assert.equal((await readZip(rawZip(empty(512)))).length, 511);
  await assert.rejects(readZip(rawZip(empty(513))), { message: 'it has 513 entries, and the drive takes at most 512 from one archive' });
});

test('entries that share their bytes, or whose bytes overlap, are refused with their archive', async () => {
  const data = Buffer.from('a few bytes for many files');
  const entry = (name, more = {}) => ({ name, packed: data, crc: crc32(data), size: data.length, ...more });
  await assert.rejects(readZip(rawZip([entry('A'), entry('B', { at: 0 })])), { message: 'some of its entries share their bytes' });
  // An entry whose bytes hold the whole of another, local header and all.
  const inner = rawZip([entry('B')]).subarray(0, 30 + 1 + data.length);
  const outer = { name: 'A', packed: inner, crc: crc32(inner), size: inner.length };
  await assert.rejects(readZip(rawZip([outer, entry('B', { local: 30 + 1 })])), { message: 'some of its entries share their bytes' });
  // Side by side, and in another order than their list's, they are read.
  const apart = rawZip([entry('A'), entry('B')]);
  const reordered = rawZip([entry('A', { at: 1 }), entry('B', { at: 0 })]);
  assert.deepEqual((await read(apart)).map(([name]) => name), ['A', 'B']);
  assert.deepEqual(await read(reordered), [['A', hex(data)], ['B', hex(data)]]);
});
