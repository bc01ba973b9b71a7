// The memory the page's ZIP reader takes for archives made to be far larger
// unpacked than packed, against an ordinary archive of the same size, each
// read in a node process of its own (its largest resident set), in one run:
//   node bench/zip_bombs.mjs [FOLDER]   (FOLDER: the page's modules, by default
//                                        platform/web/page; another version's to compare)
// - deflated: one entry that says it holds 1,000 bytes, whose 1 MiB of
//   deflate makes 1 GiB;
// - shared: 400 entries of one stored 1 MiB file, 1.02 MiB in all;
// - ordinary: 1 MiB of stored files of 2 KiB, as a drive's ZIP holds.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { crc32, deflateRawSync } from 'node:zlib';

const here = path.dirname(fileURLToPath(import.meta.url));
const MIB = 1024 * 1024;

// An archive of entries [{name, packed, size, method, at}], "at" another
// entry whose local header and bytes to point at.
function archive(entries) {
  const parts = [], centrals = [], offsets = [];
  let offset = 0;
  entries.forEach(({ name, method = 0, packed, size, at }) => {
    if (at !== undefined) {
      offsets.push(offsets[at]);
      return;
    }
    const local = Buffer.alloc(30);
    local.writeUInt32LE(0x04034b50, 0);
    local.writeUInt16LE(method, 8);
    offsets.push(offset);
    parts.push(local, Buffer.from(name), packed);
    local.writeUInt16LE(name.length, 26);
    offset += 30 + name.length + packed.length;
  });
  entries.forEach(({ name, method = 0, packed, size }, i) => {
    const central = Buffer.alloc(46);
    central.writeUInt32LE(0x02014b50, 0);
    central.writeUInt16LE(method, 10);
    central.writeUInt32LE(crc32(packed), 16);
    central.writeUInt32LE(packed.length, 20);
    central.writeUInt32LE(size, 24);
    central.writeUInt16LE(name.length, 28);
    central.writeUInt32LE(offsets[i], 42);
    centrals.push(central, Buffer.from(name));
  });
  const list = Buffer.concat(centrals), end = Buffer.alloc(22);
  end.writeUInt32LE(0x06054b50, 0);
  end.writeUInt16LE(entries.length, 8);
  end.writeUInt16LE(entries.length, 10);
  end.writeUInt32LE(list.length, 12);
  end.writeUInt32LE(offset, 16);
  return Buffer.concat([...parts, list, end]);
}

const ARCHIVES = {
  deflated: () => archive([{ name: 'BOMB.TVK', method: 8, packed: deflateRawSync(Buffer.alloc(1024 * MIB), { level: 9 }), size: 1000 }]),
  shared: () => {
    const data = Buffer.alloc(MIB, 7);
    return archive(Array.from({ length: 400 }, (_, i) => ({ name: `F${i}`, packed: data, size: data.length, at: i ? 0 : undefined })));
  },
  ordinary: () => archive(Array.from({ length: 512 }, (_, i) => ({ name: `F${i}`, packed: Buffer.alloc(2048, i), size: 2048 }))),
};

// In the child: reads one archive's file, prints its largest resident set
// and what the reader gave.
if (process.argv[2] === '--read') {
  const [, , , folder, file] = process.argv;
  const { readZip } = await import(path.join(folder, 'zip.js'));
  const bytes = new Uint8Array(fs.readFileSync(file));
  const gave = await readZip(bytes).then(
    (entries) => `${entries.filter((e) => e.bytes).length} entries, ${entries.reduce((sum, e) => sum + (e.bytes?.length ?? 0), 0)} bytes`,
    (error) => `refused: ${error.message}`);
  console.log(JSON.stringify({ archive: bytes.length, gave, maxRss: process.resourceUsage().maxRSS }));
} else {
  const folder = path.resolve(process.argv[2] || path.join(here, '../platform/web/page'));
  const scratch = fs.mkdtempSync(path.join(os.tmpdir(), 'tarvik-zip-bombs-'));
  try {
    const read = (kind) => {
      const file = path.join(scratch, `${kind}.zip`);
      fs.writeFileSync(file, ARCHIVES[kind]());
      return JSON.parse(execFileSync(process.execPath, [fileURLToPath(import.meta.url), '--read', folder, file]));
    };
    const mb = (kb) => `${(kb / 1024).toFixed(0)} MB`;
    const ordinary = read('ordinary');
    console.log(`ordinary: ${ordinary.archive.toLocaleString('en')} bytes, ${mb(ordinary.maxRss)} (${ordinary.gave})`);
    for (const kind of ['deflated', 'shared']) {
      const bomb = read(kind);
      console.log(`${kind}: ${bomb.archive.toLocaleString('en')} bytes, ${mb(bomb.maxRss)}, ` +
                  `${(bomb.maxRss / ordinary.maxRss).toFixed(2)} times the ordinary archive's (${bomb.gave})`);
    }
  } finally {
    fs.rmSync(scratch, { recursive: true, force: true });
  }
}
