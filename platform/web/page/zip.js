// ZIP archives of the drive: a writer of stored entries (the drive's files
// are small, and a ZIP of them is read everywhere), and a reader of the
// entries of an archive, stored or deflated, for putting them back, within
// what the drive takes from one archive.
import { LARGEST_ARCHIVE, LARGEST_ARCHIVE_TEXT, MOST_ARCHIVE_ENTRIES, sizeRefusal } from './drive_rules.js';

const ZIP_LOCAL = 0x04034b50, ZIP_CENTRAL = 0x02014b50, ZIP_END = 0x06054b50;
const ZIP_UTF8 = 0x0800;  // the names are UTF-8

const CRC_TABLE = (() => {
  const table = new Uint32Array(256);
  for (let n = 0; n < 256; ++n) {
    let c = n;
    for (let k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    table[n] = c >>> 0;
  }
  return table;
})();

export function crc32(bytes) {
  let crc = 0xffffffff;
  for (const byte of bytes) crc = CRC_TABLE[(crc ^ byte) & 0xff] ^ (crc >>> 8);
  return (crc ^ 0xffffffff) >>> 0;
}

// The time and date fields of a ZIP entry (local time, 2-second steps), from
// 1980 to 2107; a time outside those years is written as the nearest they
// hold, their first or their last.
function dosTime(date) {
  const year = date.getFullYear();
  if (year < 1980) return { time: 0, date: (1 << 5) | 1 };
  if (year > 2107) return { time: (23 << 11) | (59 << 5) | 29, date: (127 << 9) | (12 << 5) | 31 };
  return {
    time: (date.getHours() << 11) | (date.getMinutes() << 5) | (date.getSeconds() >> 1),
    date: ((year - 1980) << 9) | ((date.getMonth() + 1) << 5) | date.getDate(),
  };
}

// [{name, bytes, date}] to the bytes of a ZIP archive.
export function makeZip(files) {
  const encoder = new TextEncoder();
  const locals = [], centrals = [];
  let offset = 0;
  for (const { name, bytes, date } of files) {
    const encoded = encoder.encode(name);
    const { time, date: day } = dosTime(date || new Date());
    const crc = crc32(bytes);
    const local = new DataView(new ArrayBuffer(30));
    local.setUint32(0, ZIP_LOCAL, true);
    local.setUint16(4, 10, true);  // version needed: 1.0, stored
    local.setUint16(6, ZIP_UTF8, true);
    local.setUint16(10, time, true);
    local.setUint16(12, day, true);
    local.setUint32(14, crc, true);
    local.setUint32(18, bytes.length, true);
    local.setUint32(22, bytes.length, true);
    local.setUint16(26, encoded.length, true);
    locals.push(new Uint8Array(local.buffer), encoded, bytes);
    const central = new DataView(new ArrayBuffer(46));
    central.setUint32(0, ZIP_CENTRAL, true);
    central.setUint16(4, 0x031e, true);  // made by: Unix, 3.0
    central.setUint16(6, 10, true);
    central.setUint16(8, ZIP_UTF8, true);
    central.setUint16(12, time, true);
    central.setUint16(14, day, true);
    central.setUint32(16, crc, true);
    central.setUint32(20, bytes.length, true);
    central.setUint32(24, bytes.length, true);
    central.setUint16(28, encoded.length, true);
    central.setUint32(38, (0o100644 << 16) >>> 0, true);  // a regular file, rw-r--r--
    central.setUint32(42, offset, true);
    centrals.push(new Uint8Array(central.buffer), encoded);
    offset += 30 + encoded.length + bytes.length;
  }
  const size = centrals.reduce((sum, part) => sum + part.length, 0);
  const end = new DataView(new ArrayBuffer(22));
  end.setUint32(0, ZIP_END, true);
  end.setUint16(8, files.length, true);
  end.setUint16(10, files.length, true);
  end.setUint32(12, size, true);
  end.setUint32(16, offset, true);
  return new Blob([...locals, ...centrals, new Uint8Array(end.buffer)], { type: 'application/zip' });
}

export function looksLikeZip(bytes) {
  return bytes.length >= 22 && bytes[0] === 0x50 && bytes[1] === 0x4b && bytes[2] === 0x03 && bytes[3] === 0x04;
}

// Compressed bytes handed to the inflater at a time: the most deflate makes
// of them is about half a megabyte, so that no more than that is ever made
// beyond what an entry may hold.
const INFLATE_PIECE = 512;

// A deflated entry's bytes, inflated as a stream that is stopped as soon as
// it gives more than `size` bytes: { bytes }, or { refusal } for a stream
// that does, or that is damaged.
async function inflateAtMost(packed, size) {
  const inflater = new DecompressionStream('deflate-raw');
  const writer = inflater.writable.getWriter();
  const reader = inflater.readable.getReader();
  const feeding = (async () => {
    for (let at = 0; at < packed.length; at += INFLATE_PIECE) await writer.write(packed.subarray(at, at + INFLATE_PIECE));
    await writer.close();
  })();
  feeding.catch(() => {});  // a stream that fails fails its reading too
  const parts = [];
  let length = 0;
  try {
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      length += value.length;
      if (length > size) {
        reader.cancel().catch(() => {});
        return { refusal: 'its entry is damaged (it holds more than its size says)' };
      }
      parts.push(value);
    }
    await feeding;
  } catch {
    return { refusal: 'its entry is damaged' };
  }
  const bytes = new Uint8Array(length);
  let at = 0;
  for (const part of parts) {
    bytes.set(part, at);
    at += part.length;
  }
  return { bytes };
}

// The records of an archive's list of files, in its order; throws for a
// list that is damaged, or longer than the drive takes from one archive.
function centralRecords(bytes, view, end) {
  const count = view.getUint16(end + 10, true);
  if (count > MOST_ARCHIVE_ENTRIES) {
    throw new Error(`it has ${count.toLocaleString('en')} entries, and the drive takes at most ${MOST_ARCHIVE_ENTRIES} from one archive`);
  }
  let at = view.getUint32(end + 16, true);
  const decoder = new TextDecoder('utf-8', { fatal: false });
  const records = [];
  for (let i = 0; i < count; ++i) {
    if (at + 46 > end || view.getUint32(at, true) !== ZIP_CENTRAL) throw new Error('its list of files is damaged');
    const nameLength = view.getUint16(at + 28, true);
    const extra = view.getUint16(at + 30, true), comment = view.getUint16(at + 32, true);
    records.push({
      // Names not marked UTF-8 are most often ASCII; others show as they decode.
      name: decoder.decode(bytes.subarray(at + 46, at + 46 + nameLength)),
      flags: view.getUint16(at + 8, true),
      method: view.getUint16(at + 10, true),
      crc: view.getUint32(at + 16, true),
      packed: view.getUint32(at + 20, true),
      size: view.getUint32(at + 24, true),
      local: view.getUint32(at + 42, true),
    });
    at += 46 + nameLength + extra + comment;
  }
  return records;
}

// Why an entry cannot be had, as its record alone shows; null when it can.
function recordRefusal({ name, flags, method, size }) {
  if (name.includes('/') || name.includes('\\')) return 'it is in a folder of the archive';
  if (flags & 1) return 'it is encrypted';
  if (method !== 0 && method !== 8) return `its compression (method ${method}) is not one the page reads`;
  return sizeRefusal(size);
}

// The entries of an archive: [{name, bytes}] for each file, or {name,
// refusal} for one that cannot be had. Throws an Error that says why for
// bytes that are no archive the page reads, or one it reads none of: one
// of more entries, or more bytes in them, than the drive takes from one
// archive, or whose entries share their bytes (a few bytes that would
// stand for many files). Nothing is inflated before all that is known, and
// no entry is inflated beyond its size.
export async function readZip(bytes) {
  const view = new DataView(bytes.buffer, bytes.byteOffset, bytes.byteLength);
  let end = -1;
  for (let at = bytes.length - 22; at >= Math.max(0, bytes.length - 22 - 0xffff); --at) {
    if (view.getUint32(at, true) === ZIP_END) {
      end = at;
      break;
    }
  }
  if (end < 0) throw new Error('it is no ZIP archive (no end record)');
  const entries = [];
  for (const record of centralRecords(bytes, view, end)) {
    if (record.name.endsWith('/')) continue;  // a folder
    const refusal = recordRefusal(record);
    entries.push(refusal ? { name: record.name, refusal } : { name: record.name, record });
  }
  const wanted = entries.filter((entry) => entry.record);
  const total = wanted.reduce((sum, { record }) => sum + record.size, 0);
  if (total > LARGEST_ARCHIVE) {
    throw new Error(`its files come to ${total.toLocaleString('en')} bytes, and the drive takes at most ${LARGEST_ARCHIVE_TEXT} from one archive`);
  }
  // Each entry's bytes, from its local header to the end of its data.
  for (const entry of wanted) {
    const { local, packed } = entry.record;
    if (local + 30 > bytes.length || view.getUint32(local, true) !== ZIP_LOCAL) {
      entry.refusal = 'its entry is damaged';
      continue;
    }
    const start = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
    if (start + packed > bytes.length) entry.refusal = 'its entry is damaged';
    else entry.span = { local, start, end: start + packed };
  }
  const spans = wanted.filter((entry) => entry.span).map((entry) => entry.span).sort((a, b) => a.local - b.local);
  for (let i = 1; i < spans.length; ++i) {
    if (spans[i].local < spans[i - 1].end) throw new Error('some of its entries share their bytes');
  }
  for (const entry of wanted) {
    if (!entry.span) continue;
    const { method, size, crc } = entry.record;
    const packed = bytes.subarray(entry.span.start, entry.span.end);
    const content = method === 8 ? await inflateAtMost(packed, size) : { bytes: packed.slice() };
    if (content.refusal) entry.refusal = content.refusal;
    else if (content.bytes.length !== size || crc32(content.bytes) !== crc) entry.refusal = 'its entry is damaged (the check sum differs)';
    else entry.bytes = content.bytes;
  }
  return entries.map(({ name, refusal, bytes: content }) => (refusal ? { name, refusal } : { name, bytes: content }));
}
