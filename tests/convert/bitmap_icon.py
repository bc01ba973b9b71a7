#!/usr/bin/env python3
"""Writes a one-entry icon whose entry is a bitmap of the depth asked, byte by
byte, so that a test's input has the form it needs whatever another program
would choose to write.

    bitmap_icon.py SIDE BITS SEED OUT.ico

BITS is 1, 4, 8 or 32. The pixels are random (from SEED): palette indices
for 1 to 8 bits, with the AND mask making about one pixel in seven
transparent; colour and alpha for 32 bits, whose mask is left clear.
"""
import random
import struct
import sys


def row_bytes(bits, side):
    return (bits * side + 31) // 32 * 4


def main():
    side, bits, seed, out = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]
    if bits not in (1, 4, 8, 32):
        sys.exit("bits: 1, 4, 8 or 32")
    rnd = random.Random(seed)
    colours = 1 << bits if bits <= 8 else 0
    palette = b"".join(bytes([rnd.randrange(256), rnd.randrange(256), rnd.randrange(256), 0])
                       for _ in range(colours))
    pixels = bytearray()
    mask = bytearray()
    for _ in range(side):  # rows bottom up, as a bitmap stores them
        row = bytearray(row_bytes(bits, side))
        mask_row = bytearray(row_bytes(1, side))
        for x in range(side):
            if bits == 32:
                row[4 * x:4 * x + 4] = bytes(rnd.choice([0, 128, 255]) if i == 3 else rnd.randrange(256)
                                             for i in range(4))
                continue
            index = rnd.randrange(colours)
            bit = x * bits
            row[bit // 8] |= index << (8 - bits - bit % 8)
            if rnd.randrange(7) == 0:
                mask_row[x // 8] |= 0x80 >> (x % 8)
        pixels += row
        mask += mask_row
    header = struct.pack("<IiiHHIIiiII", 40, side, 2 * side, 1, bits, 0, len(pixels) + len(mask), 0, 0, 0, 0)
    image = header + palette + pixels + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", side % 256, side % 256, colours % 256, 0, 1, bits, len(image), 6 + 16)
    with open(out, "wb") as file:
        file.write(directory + entry + image)


if __name__ == "__main__":
    main()
