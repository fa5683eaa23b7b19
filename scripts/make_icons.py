#!/usr/bin/env python3
"""Writes the game's application icon as PNG files in the hicolor sizes into dist/icons/.

Standard library only: the icon (a cog on a rounded orange tile) is drawn from its outline
functions with 4 x 4 samples a pixel. The files are committed, so a build never needs this
script; run it after changing the icon:

    python3 scripts/make_icons.py            # writes dist/icons/SIZExSIZE/forgeline.png
"""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "dist", "icons")
SIZES = (16, 24, 32, 48, 64, 128, 256, 512)
NAME = "org.forgeline.Forgeline.png"

TILE = (0.96, 0.55, 0.16)     # warm orange, the factory's accent
TILE_EDGE = (0.78, 0.36, 0.08)
COG = (0.98, 0.96, 0.92)
HUB = (0.20, 0.22, 0.27)


def rounded_square(x, y, half, radius):
    """Signed distance to a square of half-side `half` with corners of `radius` (<0 inside)."""
    qx, qy = abs(x) - half + radius, abs(y) - half + radius
    outside = math.hypot(max(qx, 0.0), max(qy, 0.0))
    return outside + min(max(qx, qy), 0.0) - radius


def in_cog(x, y):
    r = math.hypot(x, y)
    teeth = 8
    angle = math.atan2(y, x) * teeth / (2 * math.pi)
    tooth = abs(angle - round(angle)) < 0.27  # a tooth covers about half of each step
    outer = 0.36 if tooth else 0.28
    return 0.11 < r < outer


def colour_at(x, y):
    """Colour and coverage of one sample; x, y in -0.5..0.5, +y up."""
    d = rounded_square(x, y, 0.46, 0.10)
    if d > 0:
        return (0, 0, 0), 0.0
    base = TILE_EDGE if d > -0.03 else TILE
    if in_cog(x, y - 0.0):
        base = COG
    elif math.hypot(x, y) <= 0.11:
        base = HUB
    return base, 1.0


def render(size):
    n = 4
    rows = []
    for py in range(size):
        row = bytearray([0])  # PNG filter: none
        for px in range(size):
            acc = [0.0, 0.0, 0.0]
            cover = 0.0
            for sy in range(n):
                for sx in range(n):
                    x = (px + (sx + 0.5) / n) / size - 0.5
                    y = 0.5 - (py + (sy + 0.5) / n) / size
                    c, a = colour_at(x, y)
                    for i in range(3):
                        acc[i] += c[i] * a
                    cover += a
            alpha = cover / (n * n)
            rgb = [acc[i] / cover if cover else 0.0 for i in range(3)]
            row += bytes(int(round(v * 255)) for v in rgb) + bytes([int(round(alpha * 255))])
        rows.append(bytes(row))
    return rows


def png(size, rows):
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) + chunk(b"IEND", b""))


def main():
    for size in SIZES:
        folder = os.path.join(OUT, f"{size}x{size}")
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, NAME), "wb") as f:
            f.write(png(size, render(size)))


if __name__ == "__main__":
    main()
