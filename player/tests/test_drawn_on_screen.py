#!/usr/bin/env python3
"""What the player draws reaches the screen: a running screen saver's screenshot shows its movie's
frame (a red shape over the movie's blue background, scaled to the screen), and a transparent
form shows the desktop through the pixels its movie leaves uncovered."""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.environ["PARLO_SOURCE"], "shell", "tests"))
import parlo_wine  # noqa: E402
from shell_e2e import check, pack_manifest, wait_until  # noqa: E402

BACKGROUND = (0x20, 0x40, 0x80)
SHAPE = (0xE0, 0x30, 0x10)


class Bits:
    def __init__(self):
        self.bytes, self.used = bytearray(), 0

    def put(self, value, count):
        for i in range(count - 1, -1, -1):
            if self.used == 0:
                self.bytes.append(0)
            if (value >> i) & 1:
                self.bytes[-1] |= 0x80 >> self.used
            self.used = (self.used + 1) % 8

    def signed(self, value, count):
        self.put(value & ((1 << count) - 1), count)


def tag(code, body):
    return struct.pack("<H", (code << 6) | len(body)) + body


def shape_movie(path):
    """A one-frame movie of 200 x 150 pixels on BACKGROUND whose left half is a SHAPE rectangle.
    Version 9: the forms play it as it is (older ones go through the loader movie's script)."""
    frame = Bits()
    frame.put(13, 5)
    for v in (0, 4000, 0, 3000):
        frame.signed(v, 13)
    rect = bytes(frame.bytes)
    bounds = Bits()
    bounds.put(13, 5)
    for v in (0, 2000, 0, 3000):
        bounds.signed(v, 13)
    records = Bits()
    records.put(1, 4)  # fill bits
    records.put(0, 4)  # line bits
    records.put(0, 1)  # style change: move to (0, 0), fill1 = 1
    records.put(0x01 | 0x04, 5)
    records.put(1, 5)
    records.signed(0, 1)
    records.signed(0, 1)
    records.put(1, 1)
    for dx, dy in ((2000, 0), (0, 3000), (-2000, 0), (0, -3000)):
        records.put(1, 1)  # straight edge, 14-bit, horizontal or vertical
        records.put(1, 1)
        records.put(12, 4)
        records.put(0, 1)
        records.put(1 if dx == 0 else 0, 1)
        records.signed(dy if dx == 0 else dx, 14)
    records.put(0, 6)
    shape = struct.pack("<H", 1) + bytes(bounds.bytes) + bytes([1, 0x00]) + bytes(SHAPE) + bytes([0])
    shape += bytes(records.bytes)
    body = rect + struct.pack("<HH", 12 << 8, 1)
    body += tag(9, bytes(BACKGROUND)) + tag(2, shape)
    body += tag(26, bytes([0x06]) + struct.pack("<HH", 1, 1) + bytes([0x00]))  # PlaceObject2 at depth 1
    body += tag(1, b"") + struct.pack("<H", 0)
    with open(path, "wb") as f:
        f.write(b"FWS" + bytes([9]) + struct.pack("<I", 8 + len(body)) + body)


def shows(session, points, what, timeout=30):
    """Waits, bounded, until a screenshot has each (x, y) -> colour (or -> a test of the colour)."""
    last = {}

    def look():
        shot = session.screenshot(os.path.join(session.scratch, "shot.png"))
        for (x, y), want in points.items():
            got = session.pixel(shot, x, y)
            last[(x, y)] = got
            if not (want(got) if callable(want) else got == want):
                return False
        return True

    if not wait_for(look, timeout):
        check(False, "%s (last seen: %r)" % (what, last))
    check(True, what)


def wait_for(predicate, timeout):
    try:
        wait_until(predicate, timeout, "")
        return True
    except SystemExit:
        return False


with parlo_wine.WineSession("drawn-on-screen") as s:
    shape_movie(os.path.join(s.scratch, "movie.swf"))

    # Full screen, 1280 x 1024: the 200 x 150 movie scaled by 6.4 to 1280 x 960, centred, the
    # letterbox in the background colour.
    scr = pack_manifest(s, "saver", {"applicationType": "screensaver", "title": "Saver", "forms": [{"movie": "movie.swf"}]})
    s.xdotool("mousemove", 600, 500)
    p = s.start(scr, ["/s"])
    s.wait_for_mapped("Screen Saver", 30)
    shows(s, {(320, 512): SHAPE, (630, 100): SHAPE, (960, 512): BACKGROUND, (650, 100): BACKGROUND,
              (640, 10): BACKGROUND},
          "the saver's screenshot shows the shape over the movie's background, scaled to the screen")
    for step in range(20):
        s.xdotool("mousemove_relative", "--", 10 if step % 2 == 0 else -10, 10)
        if wait_for(lambda: not p.running(), 0.5):
            break
    check(p.exit_code_signed(20) == 0, "the saver ends on a pointer move")

    # A transparent form of 300 x 200 at (400, 300): the movie scaled by 4/3 to 267 x 200 and
    # centred, so the shape covers x 417 .. 550; the rest of the form is the movie's empty stage.
    manifest = {"applicationType": "none", "title": "Transparent",
                "forms": [{"name": "main", "title": "Clear form", "movie": "movie.swf", "sizeUnit": "pixels",
                           "width": 300, "height": 200, "x": 400, "y": 300, "windowMode": "transparent"}]}
    scr = pack_manifest(s, "clear", manifest)
    parent_proc = s.start(parlo_wine.harness_tool("preview_parent.exe"), debugger=False)
    s.wait_for_mapped("preview parent", 30)
    parent = s.windows(title="preview parent")[0]
    desktop = s.pixel(s.screenshot(os.path.join(s.scratch, "desktop.png")), 650, 400)
    check(desktop != BACKGROUND, "the desktop behind the form differs from the movie's background")
    p = s.start(scr, ["/p", str(parent["hwnd"])])
    shows(s, {(480, 400): SHAPE, (650, 400): desktop, (690, 480): desktop},
          "the transparent form shows its shape and, where the movie draws nothing, the desktop")
    s.wintool("close", parent["hwnd"])
    check(p.exit_code_signed(30) == 0, "the run ends with its preview parent")
    parent_proc.wait_exit(20)
print("ok: drawn on screen")
