#!/usr/bin/env python3
"""Draws mainicon-32.png: three overlapping discs in red, yellow and blue, each overlap in the
colour the RYB cube gives that mix (orange, green, purple, and brown where all three meet).
A 32 x 32 image with a 16-entry palette, index 0 transparent; no anti-aliasing, so every pixel
is one palette colour. Only the standard library: run it again after changing the design."""

import struct
import sys
import zlib
from pathlib import Path

SIZE = 32
# Disc centres and radius (pixel centres are at x + 0.5).
RADIUS = 9.5
DISCS = {"red": (11.0, 12.0), "yellow": (21.0, 12.0), "blue": (16.0, 20.5)}

# Corners of the RYB cube, as RGB.
PALETTE = [
    (0, 0, 0),        # 0 transparent
    (255, 0, 0),      # 1 red
    (255, 255, 0),    # 2 yellow
    (42, 96, 153),    # 3 blue
    (255, 128, 0),    # 4 orange = red + yellow
    (128, 0, 128),    # 5 purple = red + blue
    (0, 168, 51),     # 6 green = yellow + blue
    (51, 23, 0),      # 7 brown = all three
    (32, 32, 32),     # 8 outline
] + [(0, 0, 0)] * 7   # 9..15 unused

MIX = {
    frozenset(): 0,
    frozenset({"red"}): 1,
    frozenset({"yellow"}): 2,
    frozenset({"blue"}): 3,
    frozenset({"red", "yellow"}): 4,
    frozenset({"red", "blue"}): 5,
    frozenset({"yellow", "blue"}): 6,
    frozenset({"red", "yellow", "blue"}): 7,
}


def covering(x, y, grow=0.0):
    cx, cy = x + 0.5, y + 0.5
    return frozenset(name for name, (dx, dy) in DISCS.items()
                     if (cx - dx) ** 2 + (cy - dy) ** 2 <= (RADIUS + grow) ** 2)


def pixels():
    rows = []
    for y in range(SIZE):
        row = []
        for x in range(SIZE):
            inside = covering(x, y)
            if inside:
                row.append(MIX[inside])
            elif covering(x, y, grow=1.0):
                row.append(8)
            else:
                row.append(0)
        rows.append(row)
    return rows


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png(rows):
    raw = b"".join(b"\x00" + bytes((row[i] << 4) | row[i + 1] for i in range(0, SIZE, 2))
                   for row in rows)
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", SIZE, SIZE, 4, 3, 0, 0, 0))
            + chunk(b"PLTE", b"".join(bytes(c) for c in PALETTE))
            + chunk(b"tRNS", b"\x00")
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


if __name__ == "__main__":
    out = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).with_name("mainicon-32.png")
    out.write_bytes(png(pixels()))
