#!/usr/bin/env python3
"""Draws the four payment icons of the plan recharge screen's chooser as 72 x 72 PNGs.

Plain geometric pictures of our own: a blue tile with a coin (alipay.png), a green tile
with two speech bubbles (wechat.png), a teal tile with a bank card (unionpay.png) and a grey tile with
a wallet (default_pay.png). Standard library only; run it from any folder to rewrite the files.
"""
import math
import os
import struct
import zlib

SIZE = 72
SAMPLES = 4  # per axis, for smooth edges


def rounded_rect(x0, y0, x1, y1, r):
    def inside(x, y):
        cx = min(max(x, x0 + r), x1 - r)
        cy = min(max(y, y0 + r), y1 - r)
        return x0 <= x <= x1 and y0 <= y <= y1 and (x - cx) ** 2 + (y - cy) ** 2 <= r * r
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def ellipse(cx, cy, rx, ry):
    return lambda x, y: ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1


def ring(cx, cy, r, width):
    return lambda x, y: (r - width / 2) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= (r + width / 2) ** 2


def polygon(points):
    def inside(x, y):
        result = False
        j = len(points) - 1
        for i, (xi, yi) in enumerate(points):
            xj, yj = points[j]
            if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
                result = not result
            j = i
        return result
    return inside


def minus(shape, hole):
    return lambda x, y: shape(x, y) and not hole(x, y)


def vertical_gradient(top, bottom):
    def colour(x, y):
        t = y / SIZE
        return tuple(round(a + (b - a) * t) for a, b in zip(top, bottom))
    return colour


def solid(rgb):
    return lambda x, y: rgb


def render(layers):
    """layers: list of (shape, colour function, opacity); later layers paint over earlier ones."""
    rows = []
    n = SAMPLES * SAMPLES
    for py in range(SIZE):
        row = bytearray([0])  # filter type: none
        for px in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied colour and coverage
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    x = px + (sx + 0.5) / SAMPLES
                    y = py + (sy + 0.5) / SAMPLES
                    r = g = b = a = 0.0
                    for shape, colour, opacity in layers:
                        if shape(x, y):
                            cr, cg, cb = colour(x, y)
                            r = r * (1 - opacity) + cr * opacity
                            g = g * (1 - opacity) + cg * opacity
                            b = b * (1 - opacity) + cb * opacity
                            a = a * (1 - opacity) + opacity
                    acc[0] += r * a
                    acc[1] += g * a
                    acc[2] += b * a
                    acc[3] += a
            if acc[3] > 0:
                colour = [min(255, round(c / acc[3])) for c in acc[:3]]
            else:
                colour = [0, 0, 0]
            row += bytes(colour + [round(acc[3] / n * 255)])
        rows.append(bytes(row))
    return b"".join(rows)


def write_png(path, pixels):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)
    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(pixels, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as out:
        out.write(data)


WHITE = (255, 255, 255)
tile = rounded_rect(2, 2, SIZE - 2, SIZE - 2, 16)

icons = {
    # A white coin with a yuan sign, on blue.
    "alipay.png": [
        (tile, vertical_gradient((59, 130, 246), (29, 78, 216)), 1.0),
        (circle(36, 36, 21), solid(WHITE), 1.0),
        (polygon([(25, 22), (30, 22), (38, 35), (34, 37)]), solid((29, 78, 216)), 1.0),
        (polygon([(47, 22), (42, 22), (34, 35), (38, 37)]), solid((29, 78, 216)), 1.0),
        (rounded_rect(33.5, 34, 38.5, 51, 1), solid((29, 78, 216)), 1.0),
        (rounded_rect(27, 37, 45, 40.5, 1), solid((29, 78, 216)), 1.0),
        (rounded_rect(27, 43, 45, 46.5, 1), solid((29, 78, 216)), 1.0),
    ],
    # Two overlapping speech bubbles, on green.
    "wechat.png": [
        (tile, vertical_gradient((52, 211, 153), (5, 150, 105)), 1.0),
        (ellipse(30, 32, 15, 12), solid(WHITE), 1.0),
        (polygon([(20, 40), (18, 49), (28, 42)]), solid(WHITE), 1.0),
        (ellipse(45, 43, 13, 10.5), solid((5, 150, 105)), 1.0),
        (ellipse(45, 43, 11, 8.5), solid((220, 252, 231)), 1.0),
        (polygon([(52, 49), (55, 56), (47, 51)]), solid((220, 252, 231)), 1.0),
        (circle(25, 31, 2.2), solid((5, 150, 105)), 1.0),
        (circle(35, 31, 2.2), solid((5, 150, 105)), 1.0),
    ],
    # A bank card with its stripe and chip, on teal.
    "unionpay.png": [
        (tile, vertical_gradient((20, 184, 166), (15, 118, 110)), 1.0),
        (rounded_rect(13, 20, 59, 52, 5), solid(WHITE), 1.0),
        (rounded_rect(13, 26, 59, 32, 0.1), solid((15, 118, 110)), 1.0),
        (rounded_rect(18, 38, 28, 46, 2), solid((251, 191, 36)), 1.0),
        (rounded_rect(33, 42, 52, 45, 1.5), solid((148, 163, 184)), 1.0),
    ],
    # A wallet with a clasp, on slate.
    "default_pay.png": [
        (tile, vertical_gradient((100, 116, 139), (51, 65, 85)), 1.0),
        (rounded_rect(14, 22, 58, 54, 7), solid(WHITE), 1.0),
        (rounded_rect(18, 16, 50, 26, 4), solid((203, 213, 225)), 1.0),
        (rounded_rect(40, 32, 60, 44, 5), solid((51, 65, 85)), 1.0),
        (circle(47, 38, 2.6), solid(WHITE), 1.0),
    ],
}

if __name__ == "__main__":
    here = os.path.dirname(os.path.abspath(__file__))
    for name, layers in icons.items():
        write_png(os.path.join(here, name), render(layers))
        print("wrote", name)
