#!/usr/bin/env python3
"""Draws velmora.ico, the executable's icon: a white bolt on a rounded square that runs from dark
blue at the top to cyan at the bottom. Standard library only; run it again after changing the shapes.
Each size is drawn on its own (16, 24, 32, 48, 64, 256 pixels) with 4 x 4 samples per pixel and stored
as a PNG image inside the .ico, which Windows reads since Vista."""

import struct
import zlib
from pathlib import Path

SIZES = (16, 24, 32, 48, 64, 256)
SAMPLES = 4
MARGIN = 0.04
RADIUS = 0.22
TOP = (0x0B, 0x1F, 0x4B)
BOTTOM = (0x12, 0xC4, 0xE6)
BOLT_COLOUR = (0xFF, 0xFF, 0xFF)
# The bolt, in units of the icon's side.
BOLT = [(0.56, 0.13), (0.29, 0.55), (0.47, 0.55), (0.41, 0.87), (0.71, 0.43), (0.53, 0.43), (0.66, 0.13)]


def inside_square(x, y):
    lo, hi = MARGIN, 1.0 - MARGIN
    if not (lo <= x <= hi and lo <= y <= hi):
        return False
    cx = min(max(x, lo + RADIUS), hi - RADIUS)
    cy = min(max(y, lo + RADIUS), hi - RADIUS)
    return (x - cx) ** 2 + (y - cy) ** 2 <= RADIUS ** 2


def inside_bolt(x, y):
    inside = False
    j = len(BOLT) - 1
    for i, (xi, yi) in enumerate(BOLT):
        xj, yj = BOLT[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


def pixel(size, px, py):
    square = bolt = 0
    for sy in range(SAMPLES):
        for sx in range(SAMPLES):
            x = (px + (sx + 0.5) / SAMPLES) / size
            y = (py + (sy + 0.5) / SAMPLES) / size
            if inside_square(x, y):
                square += 1
                if inside_bolt(x, y):
                    bolt += 1
    total = SAMPLES * SAMPLES
    if square == 0:
        return (0, 0, 0, 0)
    t = (py + 0.5) / size
    base = [round(a + (b - a) * t) for a, b in zip(TOP, BOTTOM)]
    share = bolt / square
    colour = [round(c + (w - c) * share) for c, w in zip(base, BOLT_COLOUR)]
    return (*colour, round(255 * square / total))


def png(size):
    rows = b"".join(
        b"\x00" + bytes(channel for px in range(size) for channel in pixel(size, px, py)) for py in range(size)
    )

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def ico(images):
    out = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        side = 0 if size >= 256 else size
        out += struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    return out + b"".join(data for _, data in images)


if __name__ == "__main__":
    target = Path(__file__).with_name("velmora.ico")
    target.write_bytes(ico([(size, png(size)) for size in SIZES]))
    print(f"wrote {target}")
