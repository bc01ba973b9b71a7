// Python 3, a reader and writer the project does not write, for the page's
// node tests: runs a program with bytes on its standard input.
import { execFileSync } from 'node:child_process';

export function python(program, input = Buffer.alloc(0)) {
  return execFileSync('python3', ['-c', program], { input, maxBuffer: 1 << 28 });
}

// What Python's zipfile reads of an archive: every field of each entry's
// central record (zipfile's ZipInfo) and of its local header (unpacked by
// struct), its bytes in hex, and what testzip says.
export function zipfileReads(bytes) {
  return JSON.parse(python(`
import io, json, struct, sys, zipfile
data = sys.stdin.buffer.read()
z = zipfile.ZipFile(io.BytesIO(data))
entries = []
for i in z.infolist():
    (signature, version, flags, method, time, date, crc, packed, size, name_length, extra_length) = \\
        struct.unpack_from('<I5H3I2H', data, i.header_offset)
    start = i.header_offset + 30
    local = dict(signature=signature, version=version, flags=flags, method=method, time=time, date=date, crc=crc,
                 packed=packed, size=size, name=data[start:start + name_length].decode('utf-8'), extra=extra_length)
    central = {key: getattr(i, key) for key in ('filename', 'date_time', 'compress_type', 'create_system',
               'create_version', 'extract_version', 'reserved', 'flag_bits', 'volume', 'internal_attr',
               'external_attr', 'header_offset', 'CRC', 'compress_size', 'file_size')}
    central['comment'] = i.comment.hex()
    central['extra'] = i.extra.hex()
    entries.append(dict(central=central, local=local, bytes=z.read(i).hex()))
print(json.dumps(dict(entries=entries, testzip=z.testzip(), comment=z.comment.hex())))`, bytes));
}
