#!/usr/bin/env python3
"""parlo-play from the outside: usage, exit codes, the stage dump and screenshots of a small
movie, bad input that must end with a message (never a crash or a hang), and every corpus movie."""
import os
import random
import struct
import subprocess
import sys
import tempfile
import zlib

PLAY, CORPUS = sys.argv[1], sys.argv[2]
failures = []


def run(*args, timeout=60):
    p = subprocess.run([PLAY, *args], capture_output=True, text=True, timeout=timeout)
    return p.returncode, p.stdout, p.stderr


def expect(name, result, code, needle=None, where="stderr"):
    rc, out, err = result
    text = out if where == "stdout" else err
    if rc != code or (needle is not None and needle not in text):
        failures.append(f"{name}: exit {rc} (wanted {code}), {where} {text!r} (wanted {needle!r})")


class Bits:
    def __init__(self):
        self.bits = []

    def put(self, value, n):
        self.bits += [(value >> i) & 1 for range_i in [0] for i in range(n - 1, -1, -1)]

    def signed(self, value, n):
        self.put(value & ((1 << n) - 1), n)

    def bytes(self):
        b = self.bits + [0] * (-len(self.bits) % 8)
        return bytes(int("".join(map(str, b[i:i + 8])), 2) for i in range(0, len(b), 8))


def tag(code, body=b""):
    if len(body) < 63:
        return struct.pack("<H", code << 6 | len(body)) + body
    return struct.pack("<HI", code << 6 | 63, len(body)) + body


def rect(x0, x1, y0, y1, n=16):
    b = Bits()
    b.put(n, 5)
    for v in (x0, x1, y0, y1):
        b.signed(v, n)
    return b.bytes()


def movie(tags, frames=1):
    body = rect(0, 4000, 0, 3000) + struct.pack("<HH", 12 << 8, frames) + tags + tag(0)
    return b"FWS" + bytes([8]) + struct.pack("<I", len(body) + 8) + body


def shape(sid):
    b = Bits()
    b.put(0, 4)  # no fill bits: an empty outline is enough for the stage
    b.put(0, 4)
    b.put(0, 6)  # end of shape
    return tag(2, struct.pack("<H", sid) + rect(0, 200, 0, 200) + b"\x00\x00" + b.bytes())


def place(depth, char=None, x=None, name=None, move=False):
    flags = (1 if move else 0) | (2 if char else 0) | (4 if x is not None else 0) | (0x20 if name else 0)
    body = bytes([flags]) + struct.pack("<H", depth)
    if char:
        body += struct.pack("<H", char)
    if x is not None:
        m = Bits()
        m.put(0, 1)
        m.put(0, 1)
        m.put(16, 5)
        m.signed(x, 16)
        m.signed(0, 16)
        body += m.bytes()
    if name:
        body += name.encode() + b"\0"
    return tag(26, body)


def filled_rect(sid, rgb, x0, y0, x1, y1):
    """A DefineShape of one rectangle in one solid fill (coordinates in twips)."""
    b = Bits()
    b.put(1, 4)  # one fill bit, no line bits
    b.put(0, 4)
    b.put(0b000011, 6)  # style change: fill style 0 and a move
    b.put(15, 5)
    b.signed(x0, 15)
    b.signed(y0, 15)
    b.put(1, 1)  # fill style 0 is the first fill
    for dx, dy in ((x1 - x0, 0), (0, y1 - y0), (x0 - x1, 0), (0, y0 - y1)):
        b.put(0b11, 2)  # a straight edge
        b.put(15 - 2, 4)
        b.put(1, 1)  # general line: both deltas
        b.signed(dx, 15)
        b.signed(dy, 15)
    b.put(0, 6)  # end of shape
    styles = bytes([1, 0]) + bytes(rgb) + bytes([0])  # one solid fill, no line styles
    return tag(2, struct.pack("<H", sid) + rect(x0, x1, y0, y1) + styles + b.bytes())


def read_png(path):
    """(width, height, rows of RGB tuples) of an 8-bit RGB or RGBA PNG without interlacing."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, head = 8, b"", None
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            head = struct.unpack(">IIBBBBB", chunk)
        elif kind == b"IDAT":
            idat += chunk
        pos += 12 + length
    width, height, depth, colour, _, _, interlace = head
    assert depth == 8 and colour in (2, 6) and interlace == 0, f"unexpected PNG format {head}"
    bpp = 3 if colour == 2 else 4
    raw, stride, rows, prev = zlib.decompress(idat), width * bpp, [], bytearray(width * bpp)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append([tuple(line[x * bpp:x * bpp + 3]) for x in range(width)])
        prev = line
    return width, height, rows


SHOW = tag(1)

with tempfile.TemporaryDirectory() as d:
    def write(name, data):
        path = os.path.join(d, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    expect("help", run("--help"), 0, "--dump-stage", "stdout")
    expect("help names the screenshot", run("--help"), 0, "--scale S", "stdout")
    expect("version", run("--version"), 0, "parlo-play ", "stdout")
    expect("no movie", run(), 2, "no movie given")
    expect("bad frames", run("x.swf", "--frames", "0"), 2, "--frames takes a whole number")
    expect("frames missing", run("x.swf", "--frames"), 2, "--frames needs a number")
    expect("unknown option", run("x.swf", "--fast"), 2, "unknown option --fast")
    expect("two movies", run("a.swf", "b.swf"), 2, "one movie at a time")
    expect("missing file", run(os.path.join(d, "none.swf")), 1, "cannot read the file")
    expect("not a movie", run(write("text.swf", b"hello world, not a movie")), 1, "not a movie")
    expect("zws", run(write("z.swf", b"ZWS\x0d" + bytes(20))), 1, "LZMA")

    good = write("good.swf", movie(shape(1) + place(1, 1, 20, "box") + SHOW + place(1, x=100, move=True) + SHOW,
                                   frames=2))
    expect("dump after one frame", run(good, "--dump-stage"), 0,
           "level 0: frame 1/2 playing\n"
           "  depth 1 id 1 Shape name \"box\" matrix (1 0 0 1 20 0) cxform identity clip 0 ratio 0\n", "stdout")
    expect("dump after two frames", run(good, "--frames", "2", "--dump-stage"), 0,
           "matrix (1 0 0 1 100 0)", "stdout")
    expect("no dump without the switch", run(good, "--frames", "3"), 0)
    rc, out, _ = run(good, "--frames", "3")
    if out:
        failures.append(f"a movie without traces printed {out!r}")

    taken = write("taken.swf", movie(shape(1) + place(1, 1) + place(1, 1) + SHOW))
    expect("the original's warning is a trace line", run(taken), 0,
           "Warning: Failed to place object at depth 1.\n", "stdout")

    broken = write("broken.swf", movie(place(1, 9) + SHOW))
    expect("a missing character is reported", run(broken, "--dump-stage"), 1, "no character 9 to place")
    cut = movie(shape(1) + SHOW)[:-6]
    expect("cut short", run(write("cut.swf", cut)), 1, "cut short")

    # Screenshots: a red rectangle from (20, 20) to (100, 80) pixels on a blue stage of 200 x 150.
    red, blue = (255, 0, 0), (0, 0, 255)
    painted = write("painted.swf", movie(tag(9, bytes(blue)) + filled_rect(1, red, 400, 400, 2000, 1600) +
                                         place(1, 1) + SHOW))
    for scale, size in ((None, (200, 150)), ("2", (400, 300)), ("0.5", (100, 75))):
        shot = os.path.join(d, f"shot-{scale}.png")
        expect(f"screenshot at scale {scale}", run(painted, "--screenshot", shot, *(["--scale", scale] if scale else [])), 0)
        width, height, rows = read_png(shot) if os.path.exists(shot) else (0, 0, [])
        k = size[0] / 200
        points = {(10, 10): blue, (21, 21): red, (60, 50): red, (99, 79): red, (101, 50): blue, (60, 81): blue,
                  (199, 149): blue}
        got = {p: rows[int(p[1] * k)][int(p[0] * k)] for p in points} if (width, height) == size else None
        if got != points:
            failures.append(f"screenshot at scale {scale}: {width} x {height} (wanted {size}), pixels {got}")
    shot = os.path.join(d, "shot.png")
    for bad in ("0", "-1", "two", "inf", "nan", "1e999", ""):
        expect(f"bad scale {bad!r}", run(painted, "--screenshot", shot, "--scale", bad), 2,
               "--scale takes a positive number")
    expect("scale without a screenshot", run(painted, "--scale", "2"), 2, "--scale is for --screenshot")
    expect("screenshot without a name", run(painted, "--screenshot"), 2, "--screenshot needs a file name")
    expect("picture too large", run(painted, "--screenshot", shot, "--scale", "41"), 2, "larger than 8192 pixels")
    expect("largest picture", run(painted, "--screenshot", shot, "--scale", "40.96"), 0)
    expect("unwritable path", run(painted, "--screenshot", os.path.join(d, "none", "shot.png")), 2,
           "none/shot.png: No such file or directory")
    expect("a folder as the path", run(painted, "--screenshot", d), 2, "cannot write")
    expect("no screenshot of a non-movie", run(os.path.join(d, "text.swf"), "--screenshot", shot), 1, "not a movie")

    # The stand-in host's file of answers: what is wrong and on which line, or the run.
    expect("host file missing", run(good, "--host", os.path.join(d, "none.txt")), 2, "cannot read the answers")
    expect("host file without a name", run(good, "--host"), 2, "--host needs a file of answers")
    expect("host line without a tab", run(good, "--host", write("bad.txt", b"# fine\n\nqov.hasEI <string/>\n")), 2,
           "line 3: expected NAME, a tab and the answer")
    expect("host text not UTF-8", run(good, "--host", write("latin.txt", b"qov\t<string>\xe9</string>\n")), 2,
           "line 1: not UTF-8 text")
    expect("host answers read", run(good, "--host", write("ok.txt", b"*\t<string>x</string>\r\n")), 0)

    # Damaged copies of the good movie and random bytes: an answer and an exit code, never a crash.
    rng = random.Random(12)
    base = movie(shape(1) + place(1, 1, 20) + SHOW)
    for i in range(150):
        data = bytearray(base if i % 3 else bytes(rng.randrange(256) for _ in range(rng.randrange(1, 200))))
        for _ in range(rng.randrange(1, 6)):
            data[rng.randrange(len(data))] = rng.randrange(256)
        rc, _, err = run(write("fuzz.swf", bytes(data)), "--frames", "5", "--dump-stage", timeout=20)
        if rc not in (0, 1) or (rc == 1 and "parlo-play:" not in err):
            failures.append(f"damaged movie {i}: exit {rc}, stderr {err!r}")

if not os.path.isdir(CORPUS):
    failures.append(f"the corpus folder {CORPUS} is missing")
else:
    played = 0
    for case in sorted(os.listdir(CORPUS)):
        swf = os.path.join(CORPUS, case, "test.swf")
        if not os.path.exists(swf):
            continue
        with open(os.path.join(CORPUS, case, "frames")) as f:
            frames = f.read().strip() or "1"
        rc, _, err = run(swf, "--frames", frames, "--dump-stage", timeout=60)
        if rc not in (0, 1):
            failures.append(f"corpus {case}: exit {rc}, stderr {err[-300:]!r}")
        played += 1
    if played < 200:
        failures.append(f"only {played} corpus movies found in {CORPUS}")

for f in failures:
    print("FAIL", f)
print(f"{len(failures)} failures")
sys.exit(1 if failures else 0)
