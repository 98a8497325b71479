#!/usr/bin/env python3
"""Writes hello.swf: a one-frame movie (version 8, 640x480, 12 fps) with a dark blue background
and an orange square in the middle. Standard library only; run it again after changing it."""
import os
import struct
import sys


class Bits:
    def __init__(self):
        self.bits = []

    def put(self, value, count, signed=False):
        if signed and value < 0:
            value += 1 << count
        for i in range(count - 1, -1, -1):
            self.bits.append((value >> i) & 1)

    def data(self):
        bits = self.bits + [0] * (-len(self.bits) % 8)
        return bytes(int("".join(map(str, bits[i:i + 8])), 2) for i in range(0, len(bits), 8))


def signed_bits(*values):
    return max(max(v, -v - 1).bit_length() + 1 for v in values)


def rect(xmin, xmax, ymin, ymax):
    n = signed_bits(xmin, xmax, ymin, ymax)
    b = Bits()
    b.put(n, 5)
    for v in (xmin, xmax, ymin, ymax):
        b.put(v, n, signed=True)
    return b.data()


def tag(code, body):
    if len(body) < 63:
        return struct.pack("<H", code << 6 | len(body)) + body
    return struct.pack("<HI", code << 6 | 63, len(body)) + body


def square_shape(shape_id, x, y, size, rgb):
    body = struct.pack("<H", shape_id) + rect(x, x + size, y, y + size)
    body += bytes([1, 0x00]) + bytes(rgb)  # one solid fill style
    body += bytes([0])                     # no line styles
    b = Bits()
    b.put(1, 4)  # fill style index bits
    b.put(0, 4)  # line style index bits
    # Style change: move to (x, y) and select fill style 1 as the right-hand fill.
    b.put(0, 1); b.put(0, 1); b.put(0, 1); b.put(1, 1); b.put(0, 1); b.put(1, 1)
    n = signed_bits(x, y)
    b.put(n, 5); b.put(x, n, True); b.put(y, n, True)
    b.put(1, 1)
    for dx, dy in ((size, 0), (0, size), (-size, 0), (0, -size)):
        n = max(signed_bits(dx, dy), 2)
        b.put(1, 1); b.put(1, 1); b.put(n - 2, 4)
        b.put(0, 1)  # a vertical or horizontal line
        if dx:
            b.put(0, 1); b.put(dx, n, True)
        else:
            b.put(1, 1); b.put(dy, n, True)
    b.put(0, 6)  # end of shape
    return tag(2, body + b.data())


def movie():
    width, height = 640 * 20, 480 * 20
    body = rect(0, width, 0, height) + bytes([0, 12]) + struct.pack("<H", 1)
    body += tag(9, bytes([0x10, 0x20, 0x50]))                          # background
    body += square_shape(1, 220 * 20, 140 * 20, 200 * 20, (0xF0, 0x90, 0x20))
    body += tag(26, bytes([0x02]) + struct.pack("<HH", 1, 1))         # place shape 1 at depth 1
    body += tag(1, b"") + tag(0, b"")                                 # show frame, end
    return b"FWS" + bytes([8]) + struct.pack("<I", len(body) + 8) + body


if __name__ == "__main__":
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "hello.swf")
    with open(out, "wb") as f:
        f.write(movie())
