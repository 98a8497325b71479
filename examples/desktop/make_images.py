#!/usr/bin/env python3
"""Writes the desktop example's images into a folder (default: this one): mask.bmp, the shape of
the round "badge" form (black is cut away), and splash.bmp, the splash screen. 24-bit BMP files;
standard library only."""
import os
import struct
import sys


def bmp(width, height, pixel):
    """A bottom-up 24-bit BMP; pixel(x, y) gives (r, g, b) with y = 0 the top row."""
    pitch = (width * 3 + 3) // 4 * 4
    rows = []
    for y in range(height - 1, -1, -1):
        row = bytearray()
        for x in range(width):
            r, g, b = pixel(x, y)
            row += bytes((b, g, r))
        rows.append(bytes(row) + bytes(pitch - len(row)))
    data = b"".join(rows)
    header = struct.pack("<2sIHHI", b"BM", 54 + len(data), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(data), 2835, 2835, 0, 0)
    return header + info + data


def mask(x, y, size=160):
    centre = (size - 1) / 2
    inside = (x - centre) ** 2 + (y - centre) ** 2 <= (size / 2 - 2) ** 2
    return (255, 255, 255) if inside else (0, 0, 0)


def splash(x, y, width=320, height=200):
    band = 40 <= y < 160 and 30 <= x < 290
    if band:
        return (240, 144, 32)
    return (16, 32 + y * 64 // height, 80 + x * 96 // width)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(folder, exist_ok=True)
    for name, data in (("mask.bmp", bmp(160, 160, mask)), ("splash.bmp", bmp(320, 200, splash))):
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
