#!/usr/bin/env python3
"""parlo-play from the outside: usage, exit codes, the stage dump of a small movie, bad input
that must end with a message (never a crash or a hang), and every corpus movie."""
import os
import random
import struct
import subprocess
import sys
import tempfile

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


SHOW = tag(1)

with tempfile.TemporaryDirectory() as d:
    def write(name, data):
        path = os.path.join(d, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    expect("help", run("--help"), 0, "--dump-stage", "stdout")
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
