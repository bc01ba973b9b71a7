#!/usr/bin/env python3
"""Weighs the 21 lines of the editor's empty image grid in a screenshot of the
window or the page: for each line, what it adds to the pixels across it
(its light, 0xAA, on the black of the cells), in screen pixels.

  grid_lines.py SHOT.png MODE [--even]

MODE (sharp, pixel-perfect, nearest, or page-before for the page's old whole
scales) says where the picture is in the shot. Prints each direction's least
and greatest weight against the weight of one picture pixel and their spread.
Exits 1 when a line is missing (under half its weight) or, with --even, when
the spread is over 2 per cent.
"""
import subprocess
import sys

PICTURE_W, PICTURE_H = 640, 350
LINE_LIGHT = 0xAA


def four_by_three(width, height):
    if width * 480 <= height * 640:
        w, h = width, max(1, width * 480 // 640)
    else:
        w, h = max(1, height * 640 // 480), height
    return (width - w) // 2, (height - h) // 2, w, h


def pixel_perfect(width, height):
    most_x, most_y = width // PICTURE_W, height // PICTURE_H
    if most_x < 1 or most_y < 1:
        return four_by_three(width, height)

    def error(fx, fy):  # how far 640 fx by 350 fy is from 4:3, as a ratio >= 1
        wide, tall = PICTURE_W * fx * 3, PICTURE_H * fy * 4
        return max(wide, tall) / min(wide, tall)

    pairs = [(fx, fy) for fx in range(1, most_x + 1) for fy in range(1, most_y + 1)]
    fx, fy = min(pairs, key=lambda p: (round(error(*p), 12), -p[0] * p[1]))
    w, h = PICTURE_W * fx, PICTURE_H * fy
    return (width - w) // 2, (height - h) // 2, w, h


def page_before(width, height):
    """The page as it was: 640 s by 480 s at the largest whole s, centred."""
    s = max(1, min(width // 640, height // 480))
    w, h = 640 * s, 480 * s
    return (width - w) // 2, (height - h) // 2, w, h


def read_png(path):
    size = subprocess.run(['identify', '-format', '%w %h', path], check=True, capture_output=True, text=True).stdout
    width, height = map(int, size.split())
    raw = subprocess.run(['convert', path, '-depth', '8', 'rgb:-'], check=True, capture_output=True).stdout
    return width, height, raw


def main():
    path, mode = sys.argv[1], sys.argv[2]
    even = '--even' in sys.argv[3:]
    width, height, raw = read_png(path)
    area = {'sharp': four_by_three, 'nearest': four_by_three, 'pixel-perfect': pixel_perfect,
            'page-before': page_before}[mode](width, height)
    ax, ay, aw, ah = area

    def light(x, y):
        return raw[(y * width + x) * 3 + 1] / LINE_LIGHT

    # Across: the screen row through the middle of a row of cells; down: the
    # column through the middle of a column of cells.
    row = ay + (2 * 110 + 1) * ah // 700
    column = ax + (2 * 115 + 1) * aw // 1280
    failed = False
    report = []
    for across in (True, False):
        size, n = (aw, PICTURE_W) if across else (ah, PICTURE_H)
        weights = []
        for k in range(21):
            line = 10 + 10 * k if across else 15 + 10 * k
            first, last = line * size // n - 1, -(-(line + 1) * size // n) + 1
            if across:
                weights.append(sum(light(ax + p, row) for p in range(first, last)))
            else:
                weights.append(sum(light(column, ay + p) for p in range(first, last)))
        one = size / n
        spread = (max(weights) - min(weights)) / one
        missing = sum(1 for w in weights if w < 0.5 * one)
        report.append(f"{'across' if across else 'down'} {min(weights):.3f}..{max(weights):.3f} of {one:.3f}, "
                      f"spread {100 * spread:.1f} %" + (f", {missing} missing" if missing else ''))
        failed = failed or missing > 0 or (even and spread > 0.02)
    print(f"{mode} {width}x{height}: " + '; '.join(report))
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
