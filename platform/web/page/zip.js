// ZIP archives of the drive: a writer of stored entries (the drive's files
// are small, and a ZIP of them is read everywhere), and a reader of the
// entries of an archive, stored or deflated, for putting them back.
import { sizeRefusal } from './drive_rules.js';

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

async function inflate(bytes) {
  const stream = new Blob([bytes]).stream().pipeThrough(new DecompressionStream('deflate-raw'));
  return new Uint8Array(await new Response(stream).arrayBuffer());
}

// The entries of an archive: [{name, bytes}] for each file, or {name,
// refusal} for one that cannot be had. Throws an Error that says why for
// bytes that are no archive the page reads.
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
  const count = view.getUint16(end + 10, true);
  let at = view.getUint32(end + 16, true);
  const decoder = new TextDecoder('utf-8', { fatal: false });
  const entries = [];
  for (let i = 0; i < count; ++i) {
    if (at + 46 > end || view.getUint32(at, true) !== ZIP_CENTRAL) throw new Error('its list of files is damaged');
    const flags = view.getUint16(at + 8, true);
    const method = view.getUint16(at + 10, true);
    const crc = view.getUint32(at + 16, true);
    const packed = view.getUint32(at + 20, true);
    const size = view.getUint32(at + 24, true);
    const nameLength = view.getUint16(at + 28, true);
    const extra = view.getUint16(at + 30, true), comment = view.getUint16(at + 32, true);
    const local = view.getUint32(at + 42, true);
    const nameBytes = bytes.subarray(at + 46, at + 46 + nameLength);
    // Names not marked UTF-8 are most often ASCII; others show as they decode.
    const name = decoder.decode(nameBytes);
    at += 46 + nameLength + extra + comment;
    if (name.endsWith('/')) continue;  // a folder
    const refuse = (refusal) => entries.push({ name, refusal });
    if (name.includes('/') || name.includes('\\')) { refuse('it is in a folder of the archive'); continue; }
    if (flags & 1) { refuse('it is encrypted'); continue; }
    if (method !== 0 && method !== 8) { refuse(`its compression (method ${method}) is not one the page reads`); continue; }
    const tooLarge = sizeRefusal(size);
    if (tooLarge) { refuse(tooLarge); continue; }
    if (local + 30 > bytes.length || view.getUint32(local, true) !== ZIP_LOCAL) { refuse('its entry is damaged'); continue; }
    const start = local + 30 + view.getUint16(local + 26, true) + view.getUint16(local + 28, true);
    if (start + packed > bytes.length) { refuse('its entry is damaged'); continue; }
    let content = bytes.slice(start, start + packed);
    try {
      if (method === 8) content = await inflate(content);
    } catch {
      refuse('its entry is damaged');
      continue;
    }
    if (content.length !== size || crc32(content) !== crc) { refuse('its entry is damaged (the check sum differs)'); continue; }
    entries.push({ name, bytes: content });
  }
  return entries;
}
