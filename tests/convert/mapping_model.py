#!/usr/bin/python3
"""A second model of how from-png brings a picture in, written from the rules
alone, that checks an image file the converter wrote.

Usage: mapping_model.py PICTURE.png IMAGE.TVK [--fit] [--dither none|ordered|diffusion]
                        [--transparent A]

Transparent pixels become attribute 0 without --transparent.

The picture is read with PIL; the image file by its layout. Prints the
expected remark's count ("N of the M pixels changed colour") and exits 0 when
every pixel is as the model says, 1 naming the first that is not. Where the
model finds two attributes nearer to each other than rounding can tell apart,
either is right, and the diffusion goes on from the one in the file.
"""
import math
import sys
from PIL import Image

DEFAULT_PALETTE = [0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63]
BAYER = [[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]]
TIE = 1e-4  # OKLab distances closer than this are one distance
SAME = 1e-3  # a pixel this near its attribute's colour has not changed


def value_rgb(v):
    gun = lambda hi, lo: ((v >> hi) & 1) * 170 + ((v >> lo) & 1) * 85
    return (gun(2, 5), gun(1, 4), gun(0, 3))


def linear(c8):
    c = c8 / 255
    return c / 12.92 if c <= 0.04045 else ((c + 0.055) / 1.055) ** 2.4


def encode(lin):
    lin = min(max(lin, 0.0), 1.0)
    return lin * 12.92 if lin <= 0.0031308 else 1.055 * lin ** (1 / 2.4) - 0.055


def decode(enc):
    return enc / 12.92 if enc <= 0.04045 else ((enc + 0.055) / 1.055) ** 2.4


def cube_root(x):
    return math.copysign(abs(x) ** (1 / 3), x)


def oklab(rgb):
    r, g, b = rgb
    l = cube_root(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b)
    m = cube_root(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b)
    s = cube_root(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b)
    return (0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s)


def distance(p, q):
    return sum((a - b) ** 2 for a, b in zip(p, q)) ** 0.5


def read_image_file(path):
    data = open(path, 'rb').read()
    assert data[:11] == bytes([0xFD, 0, 0, 0x7A, 0, 0x90, 1, 20, 0, 20, 0]), 'not a 20 by 20 image file'
    rows = []
    for y in range(20):
        row = data[11 + 12 * y: 23 + 12 * y]
        rows.append([sum(((row[3 * bit + x // 8] >> (7 - x % 8)) & 1) << bit for bit in range(4)) for x in range(20)])
    return rows


def majority(pixels, side):
    """20 by 20 RGBA of a square whole multiple: each block's most common
    colour, the first in reading order of equally common ones."""
    scale = side // 20
    key = lambda p: None if p[3] == 0 else p
    out = []
    for by in range(20):
        for bx in range(20):
            block = [pixels[(by * scale + y) * side + bx * scale + x] for y in range(scale) for x in range(scale)]
            counts = {}
            for p in block:
                counts[key(p)] = counts.get(key(p), 0) + 1
            best = max(counts.values())
            out.append(next(p for p in block if counts[key(p)] == best))
    return out


def area_average(pixels, width, height):
    """Linear colours (or None) of 20 by 20 areas, each side stretched."""
    def shares(side):
        result = []
        for s in range(side):
            spans = []
            for o in range(20):
                overlap = min(s + 1, (o + 1) * side / 20) - max(s, o * side / 20)
                if overlap > 1e-12:
                    spans.append((o, overlap / (side / 20)))
            result.append(spans)
        return result
    across, down = shares(width), shares(height)
    sums = [[0.0, 0.0, 0.0, 0.0] for _ in range(400)]
    for y in range(height):
        for x in range(width):
            r, g, b, a = pixels[y * width + x]
            cover = a / 255
            for oy, wy in down[y]:
                for ox, wx in across[x]:
                    s = sums[oy * 20 + ox]
                    w = wx * wy
                    s[0] += linear(r) * cover * w
                    s[1] += linear(g) * cover * w
                    s[2] += linear(b) * cover * w
                    s[3] += cover * w
    return [None if s[3] < 0.5 else tuple(min(max(c / s[3], 0.0), 1.0) for c in s[:3]) for s in sums]


def exact_path(rgba, palette):
    """Today's rule for a picture taken as it is: each colour to the nearest
    colour value by the guns, that to the lowest attribute showing it; None
    where it refuses."""
    values = []
    for p in rgba:
        if p[3] == 0:
            values.append(None)
            continue
        dists = [sum((a - b) ** 2 for a, b in zip(p[:3], value_rgb(v))) for v in range(64)]
        values.append(dists.index(min(dists)))
    used = {v for v in values if v is not None}
    if len(used) > 16 or any(v not in palette for v in used):
        return None
    return [None if v is None else palette.index(v) for v in values]


def main():
    args = sys.argv[1:]
    picture, image = args[0], args[1]
    fit = '--fit' in args
    dither = args[args.index('--dither') + 1] if '--dither' in args else 'none'
    transparent = int(args[args.index('--transparent') + 1]) if '--transparent' in args else 0
    palette = DEFAULT_PALETTE
    im = Image.open(picture).convert('RGBA')
    width, height = im.size
    pixels = list(im.getdata())
    got = read_image_file(image)

    # A whole multiple is read block by block, unless --fit asks for the
    # area average that any other size gets.
    whole = width == height and width % 20 == 0 and width <= 640
    if whole and not (fit and width != 20):
        rgba = majority(pixels, width)
        exact = exact_path(rgba, palette)
        if exact is not None:
            for i, a in enumerate(exact):
                want = transparent if a is None else a
                if got[i // 20][i % 20] != want:
                    print('exact path: pixel (%d, %d) is %d, not %d' % (i % 20, i // 20, got[i // 20][i % 20], want))
                    return 1
            print('exact')
            return 0
        wanted = [None if p[3] == 0 else tuple(linear(c) for c in p[:3]) for p in rgba]
    else:
        wanted = area_average(pixels, width, height)

    labs = [oklab(tuple(linear(c) for c in value_rgb(v))) for v in palette]
    lins = [tuple(linear(c) for c in value_rgb(v)) for v in palette]
    error = [[0.0, 0.0, 0.0] for _ in range(22 * 21)]  # one column either side, one row below
    changed = opaque = 0
    for y in range(20):
        for x in range(20):
            i = y * 20 + x
            have = got[y][x]
            if wanted[i] is None:
                if have != transparent:
                    print('pixel (%d, %d) is transparent: %d, not %d' % (x, y, have, transparent))
                    return 1
                continue
            aim = wanted[i]
            e = error[y * 22 + x + 1]
            if dither == 'ordered':
                offset = ((BAYER[y % 4][x % 4] + 0.5) / 16 - 0.5) * 85 / 255
                aim = tuple(decode(min(max(encode(c) + offset, 0.0), 1.0)) for c in aim)
            elif dither == 'diffusion':
                aim = tuple(min(max(c + d, -0.5), 1.5) for c, d in zip(aim, e))
            dists = [distance(oklab(aim), lab) for lab in labs]
            best = min(dists)
            near = [a for a in range(16) if dists[a] - best < TIE]
            if have not in near:
                print('pixel (%d, %d) is attribute %d, not %s (dither %s)' % (x, y, have, near, dither))
                return 1
            if dither == 'diffusion':
                err = [c - s for c, s in zip(aim, lins[have])]
                for dx, dy, share in ((1, 0, 7), (-1, 1, 3), (0, 1, 5), (1, 1, 1)):
                    cell = error[(y + dy) * 22 + x + 1 + dx]
                    for k in range(3):
                        cell[k] += err[k] * share / 16
            opaque += 1
            if distance(oklab(wanted[i]), labs[have]) >= SAME:
                changed += 1
    print('%d of the %d pixels changed colour' % (changed, opaque))
    return 0


sys.exit(main())
