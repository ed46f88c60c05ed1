#!/usr/bin/env python3
"""Draws the desktop icons from the window's MAINICON design (make-mainicon.py): the scalable
SVG and the 16, 48, 64 and 128 px PNGs, anti-aliased by 4 x 4 supersampling, from the same
discs, radius, outline and palette; the 32 px icon is mainicon-32.png itself, installed under the
application's name.
Only the standard library. Run it again after the MAINICON design changes; its output is
committed, so building needs none of it."""

import importlib.util
import math
import struct
import zlib
from pathlib import Path

HERE = Path(__file__).resolve().parent
APP_ID = "io.github.pigmavel.Pigmavel"
SIZES = (16, 48, 64, 128)
SUPERSAMPLE = 4

spec = importlib.util.spec_from_file_location("mainicon", HERE / "make-mainicon.py")
mainicon = importlib.util.module_from_spec(spec)
spec.loader.exec_module(mainicon)

DESIGN = mainicon.SIZE           # the design grid: 32 units
RADIUS = mainicon.RADIUS
OUTLINE = 1.0                    # the outline is the union of the discs grown by one unit
DISCS = mainicon.DISCS
PALETTE = mainicon.PALETTE
MIX = mainicon.MIX
OUTLINE_INDEX = 8


def hex_colour(index):
    return "#%02x%02x%02x" % PALETTE[index]


def crossings(a, b):
    """The two points where the circles of radius RADIUS round discs a and b cross."""
    (ax, ay), (bx, by) = DISCS[a], DISCS[b]
    dx, dy = bx - ax, by - ay
    d = math.hypot(dx, dy)
    h = math.sqrt(RADIUS ** 2 - (d / 2) ** 2)
    mx, my = ax + dx / 2, ay + dy / 2
    return (mx - h * dy / d, my + h * dx / d), (mx + h * dy / d, my - h * dx / d)


def arc_to(centre, start, end):
    """The SVG arc command along the disc round `centre` from start to end, the short way."""
    cx, cy = centre
    cross = (start[0] - cx) * (end[1] - cy) - (start[1] - cy) * (end[0] - cx)
    return "A%g %g 0 0 %d %.4f %.4f" % (RADIUS, RADIUS, 1 if cross > 0 else 0, *end)


def inside(name, point):
    cx, cy = DISCS[name]
    return (point[0] - cx) ** 2 + (point[1] - cy) ** 2 < RADIUS ** 2


def svg():
    # Plain circles and arc paths only, no clipping, so every renderer draws the same picture:
    # the outline, the three discs, each two-disc lens, then the three-disc middle on top.
    names = list(DISCS)
    shapes = ['<circle cx="%g" cy="%g" r="%g" fill="%s"/>'
              % (*DISCS[n], RADIUS + OUTLINE, hex_colour(OUTLINE_INDEX)) for n in names]
    shapes += ['<circle cx="%g" cy="%g" r="%g" fill="%s"/>'
               % (*DISCS[n], RADIUS, hex_colour(MIX[frozenset({n})])) for n in names]
    for i, a in enumerate(names):
        for b in names[i + 1:]:
            p, q = crossings(a, b)
            shapes.append('<path d="M%.4f %.4f %s %s Z" fill="%s"/>'
                          % (*p, arc_to(DISCS[a], p, q), arc_to(DISCS[b], q, p),
                             hex_colour(MIX[frozenset({a, b})])))
    a, b, c = names
    corner = {}
    for x, y, z in ((a, b, c), (a, c, b), (b, c, a)):
        corner[frozenset({x, y})] = next(p for p in crossings(x, y) if inside(z, p))
    ab, ac, bc = corner[frozenset({a, b})], corner[frozenset({a, c})], corner[frozenset({b, c})]
    shapes.append('<path d="M%.4f %.4f %s %s %s Z" fill="%s"/>'
                  % (*ab, arc_to(DISCS[a], ab, ac), arc_to(DISCS[c], ac, bc),
                     arc_to(DISCS[b], bc, ab), hex_colour(MIX[frozenset(names)])))
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="128" height="128" stroke="none" '
            'viewBox="0 0 %d %d">\n'
            '  <title>Pigmavel</title>\n'
            '%s\n</svg>\n' % (DESIGN, DESIGN, "\n".join("  " + s for s in shapes)))


def colour_at(x, y):
    """Palette index at a point of the design grid, or None outside the icon."""
    inside = frozenset(n for n, (cx, cy) in DISCS.items()
                       if (x - cx) ** 2 + (y - cy) ** 2 <= RADIUS ** 2)
    if inside:
        return MIX[inside]
    if any((x - cx) ** 2 + (y - cy) ** 2 <= (RADIUS + OUTLINE) ** 2 for cx, cy in DISCS.values()):
        return OUTLINE_INDEX
    return None


def rgba_rows(size):
    unit = DESIGN / size / SUPERSAMPLE
    rows = []
    for py in range(size):
        row = bytearray()
        for px in range(size):
            r = g = b = covered = 0
            for sy in range(SUPERSAMPLE):
                for sx in range(SUPERSAMPLE):
                    index = colour_at((px * SUPERSAMPLE + sx + 0.5) * unit,
                                      (py * SUPERSAMPLE + sy + 0.5) * unit)
                    if index is not None:
                        cr, cg, cb = PALETTE[index]
                        r, g, b, covered = r + cr, g + cg, b + cb, covered + 1
            if covered:
                row += bytes((round(r / covered), round(g / covered), round(b / covered),
                              round(255 * covered / SUPERSAMPLE ** 2)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def png(size):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    raw = b"".join(b"\x00" + row for row in rgba_rows(size))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def main():
    out = HERE / "hicolor"
    (out / "scalable").mkdir(parents=True, exist_ok=True)
    (out / "scalable" / (APP_ID + ".svg")).write_text(svg())
    for size in SIZES:
        folder = out / ("%dx%d" % (size, size))
        folder.mkdir(parents=True, exist_ok=True)
        (folder / (APP_ID + ".png")).write_bytes(png(size))


if __name__ == "__main__":
    main()
