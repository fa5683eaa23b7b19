#!/usr/bin/env python3
"""Draws the page's app icons (icon-192.png, icon-512.png): a gear-toothed coin on the game's
dark slate, written as PNG with the standard library alone.

Usage: make_icons.py OUT_FOLDER
"""
import math
import pathlib
import struct
import sys
import zlib

SLATE = (43, 47, 58)
GOLD = (247, 186, 52)
RIM = (196, 122, 26)
CRATE = (120, 84, 50)


def coverage(distance, pixel):
    """How much of a pixel lies inside a shape whose signed distance (negative inside) is given."""
    return min(1.0, max(0.0, 0.5 - distance / pixel))


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def shade(x, y, pixel):
    """Colour at (x, y) in -1..1 (y up)."""
    colour = SLATE
    r = math.hypot(x, y)
    angle = math.atan2(y, x)
    teeth = 0.80 + 0.06 * max(-1.0, min(1.0, 3.0 * math.cos(10 * angle)))
    colour = mix(colour, RIM, coverage(r - teeth, pixel))
    colour = mix(colour, GOLD, coverage(r - 0.66, pixel))
    # A crate in the middle: a square with a cross brace.
    box = max(abs(x), abs(y)) - 0.30
    colour = mix(colour, CRATE, coverage(box, pixel))
    inner = max(abs(x), abs(y)) - 0.22
    colour = mix(colour, mix(CRATE, GOLD, 0.35), coverage(inner, pixel))
    brace = min(abs(x - y), abs(x + y)) / math.sqrt(2) - 0.035
    colour = mix(colour, CRATE, coverage(max(brace, inner), pixel))
    return colour


def png(size):
    pixel = 2.0 / size
    rows = bytearray()
    for j in range(size):
        rows.append(0)
        y = 1 - (j + 0.5) * pixel
        for i in range(size):
            rows.extend(shade((i + 0.5) * pixel - 1, y, pixel))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    header = struct.pack(">IIBBBBB", size, size, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b""))


def main():
    folder = pathlib.Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for size in (192, 512):
        (folder / f"icon-{size}.png").write_bytes(png(size))


if __name__ == "__main__":
    main()
