"""`parlo-pack inspect --show-secrets` and a reader written apart from the runtime's
(independent_reader.py) must print the same dump, key order included, for packages that the packer
writes at every format and record version and for packages written here byte by byte with edge
cases the packer never produces (flags stored as 2, zero bytes and invalid UTF-8 inside texts,
repeated names, texts past 512 bytes, movies encrypted by this side's own RSA and chunk cipher).

usage: independent_reader_test.py PARLO_PACK PROTECTION_CMAKE"""

import json
import os
import random
import struct
import subprocess
import sys
import tempfile
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import independent_reader as ir  # noqa: E402

PACK, SETTINGS_FILE = sys.argv[1], sys.argv[2]
SETTINGS = ir.read_protection_settings(SETTINGS_FILE)
RNG = random.Random(20240611)
failures = []


def rnd(n):
    return bytes(RNG.randrange(256) for _ in range(n))


def inspect(path):
    run = subprocess.run([PACK, "inspect", path, "--show-secrets"], capture_output=True, timeout=120)
    if run.returncode != 0:
        raise AssertionError(f"inspect {path} exited {run.returncode}: {run.stderr.decode()}")
    return json.loads(run.stdout)


def compare(name, path):
    try:
        expected = json.dumps(ir.read_package(open(path, "rb").read(), SETTINGS), indent=1)
        got = json.dumps(inspect(path), indent=1)
    except (AssertionError, ValueError) as e:
        failures.append(f"{name}: {e}")
        return
    if got != expected:
        lines = [f"{a!r} != {b!r}" for a, b in zip(got.splitlines(), expected.splitlines()) if a != b]
        failures.append(f"{name}: inspect differs from the independent reader: {lines[:5] or 'length'}")


# --- The other side's writer ----------------------------------------------------------------------

def _probable_prime(bits):
    while True:
        n = RNG.getrandbits(bits) | (1 << (bits - 1)) | 1
        if any(n % p == 0 for p in (3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37)):
            continue
        d, s = n - 1, 0
        while d % 2 == 0:
            d, s = d // 2, s + 1
        for _ in range(20):
            x = pow(RNG.randrange(2, n - 1), d, n)
            if x in (1, n - 1):
                continue
            for _ in range(s - 1):
                x = pow(x, 2, n)
                if x == n - 1:
                    break
            else:
                break
        else:
            return n


def _der_int(v):
    body = v.to_bytes(v.bit_length() // 8 + 1, "big")
    return b"\x02" + _der_length(len(body)) + body


def _der_length(n):
    return bytes([n]) if n < 128 else bytes([0x80 | ((n.bit_length() + 7) // 8)]) + n.to_bytes((n.bit_length() + 7) // 8, "big")


def rsa_pem(bits=1024):
    """A PKCS#1 PEM private key and its (n, e)."""
    e = 65537
    while True:
        p, q = _probable_prime(bits // 2), _probable_prime(bits // 2)
        n, phi = p * q, (p - 1) * (q - 1)
        if p != q and n.bit_length() == bits and phi % e:
            break
    d = pow(e, -1, phi)
    body = b"".join(_der_int(x) for x in (0, n, e, d, p, q, d % (p - 1), d % (q - 1), pow(q, -1, p)))
    der = b"\x30" + _der_length(len(body)) + body
    b64 = ir.base64.b64encode(der)
    lines = [b64[i:i + 64] for i in range(0, len(b64), 64)]
    return b"-----BEGIN RSA PRIVATE KEY-----\n" + b"\n".join(lines) + b"\n-----END RSA PRIVATE KEY-----\n", n, e


def encrypt_movie(movie, key, trailing=b""):
    pem, n, e = key
    k = (n.bit_length() + 7) // 8
    text = ir.base64.b64encode(movie)
    stored = b""
    for i, at in enumerate(range(0, len(text), k - 42)):
        part = text[at:at + k - 42]
        if i % 48 == 0:
            stored += ir.oaep_encrypt(n, e, part, rnd(20))
        else:
            stored += ir.chunk_cipher(pem[48:80], part.ljust(k, b"="), True)
    return stored + trailing


class Writer:
    def __init__(self, prefix=b"MZ"):
        self.out = bytearray(prefix + ir.MAGIC)

    def int32(self, *values):
        for v in values:
            self.out += struct.pack("<i", v)
        return self

    def raw(self, data):
        self.int32(len(data))
        self.out += data
        return self

    def text(self, value):
        return self.raw(ir.unscramble_text(value.encode() if isinstance(value, str) else value, SETTINGS))

    def scrambled(self, data, kind):
        return self.raw(ir.unscramble_bytes(data, SETTINGS[kind], SETTINGS))

    def packed(self, plain, kind, unpacked=None):
        stored = ir.unscramble_bytes(zlib.compress(plain), SETTINGS[kind], SETTINGS)
        self.int32(len(stored), len(plain) if unpacked is None else unpacked)
        self.out += stored
        return self

    def value(self, kind, content):
        self.int32(kind)
        if kind == 1:
            return self.raw(ir.value_encrypt(content, SETTINGS) if isinstance(content, str) else content)
        return self.text(content)

    def form(self, r, movie=None, key=None, **late):
        """A form definition of record version r; `late` fields from version 2 on by name."""
        self.int32(r)
        if r < 1:
            return self
        self.text("form r%d" % r).int32(2, 10, -20, 1, 640, 480, 1, 3, 1, 0, 2, 2, 1, 1, 1, 0, 7, 8, 200, 9, 1, 2)
        self.text("reserved").int32(1, 1)
        if key:
            self.raw(movie)
        elif movie is None:
            self.int32(-3)
        else:
            self.scrambled(movie, "movie")
        steps = [
            (2, lambda: self.packed(*late["mask"]) if "mask" in late else self.int32(0, 77)),
            (3, lambda: self.int32(0x102030)),
            (4, lambda: self.int32(2)),
            (5, lambda: self.int32(0, 1, 2)),
            (6, lambda: self.text(late.get("title", "Titel"))),
            (7, lambda: self.int32(1)),
            (8, lambda: self.scrambled(rnd(40), "movie").int32(0)),
            (9, lambda: self.int32(1, 0xFFEEDD)),
            (10, lambda: self.int32(320, 240)),
            (11, lambda: self.scrambled(key[0], "key") if key else self.int32(0)),
            (12, lambda: self.int32(late.get("movieVersion", 0))),
        ]
        for version, write in steps:
            if r >= version:
                write()
        return self

    def save(self, folder, name):
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(self.out)
        return path


def handwritten_packages(folder):
    key = rsa_pem()
    three_chunks = rnd(190)        # 256 base64 characters: three chunks of a 1024-bit key
    fifty_chunks = rnd(3200) + b"F"  # chunk 48 is the second to go through RSA
    w = Writer(prefix=b"MZ\x14\x09\x13\x49")  # a partial magic just before the real one
    w.int32(11, 3).text("Überschrift 😀 " + "x" * 1100).text(b"a\xe2\x82b\xc0\xafz\xed\xa0\x80\xf4\x90q")
    w.int32(2, 1, -1).int32(-5).int32(400, 300, 2500)
    w.int32(6)
    w.form(12, encrypt_movie(three_chunks, key, trailing=rnd(50)), key, movieVersion=9)
    w.form(11, encrypt_movie(fifty_chunks, key), key)
    w.form(1, movie=rnd(33))
    w.form(0)
    w.form(5, movie=None, mask=(rnd(300), "movie", 5000))
    w.form(8, movie=b"FWS\x08" + rnd(20), mask=(b"", "movie", 0), title=b"cut\0here")
    w.int32(2).int32(-1).scrambled(rnd(9), "file").int32(5).int32(0)
    w.int32(7)
    w.text("k").value(1, "first").text("a").value(0, "plain ä").text("").value(7, "kind seven")
    lone_surrogate = ir.value_encrypt_bytes(b"\x00\xd8A\x00\x00\x00\x00\x00", SETTINGS)
    w.text("k").value(1, "second").text("odd").value(1, lone_surrogate + rnd(4)).text("none").value(1, b"")
    w.text("z").value(0, "")
    w.int32(4).text("b").int32(0).scrambled(rnd(5), "file").text("a").int32(9).scrambled(rnd(600), "file")
    w.text("").int32(0).scrambled(b"\1", "file").text("b").int32(0).scrambled(rnd(3), "file")
    w.int32(2).value(1, "r").value(0, "s")
    w.int32(1, -2, 3, 2147483647).int32(1).text("three").int32(2, -7)
    w.packed(rnd(2000), "splash")
    w.text("Pa\u00dfwort")
    w.int32(0, 123)
    w.int32(4).text("\U0001F600").value(1, "astral").text("\ue000").value(1, "private use")
    w.text("A").value(0, "upper").text("a").value(1, "lower")
    for text in ("", "x" * 512, b"\0" + rnd(999), "y" * 1000, "e", "f", "g"):
        w.text(text)
    w.int32(2)
    yield "handwritten_every_version", w.save(folder, "handwritten.bin")

    w = Writer().int32(1, 1).text("v1").text("").int32(1, 0, 1).text("").int32(1, 2, 3).int32(1)
    w.form(12, movie=b"CWS\x0a" + rnd(10))
    yield "handwritten_format_1", w.save(folder, "v1.bin")

    w = Writer().int32(4, 2).text("v4").text("").int32(0, 0, 0).text("").int32(0, 0, 0).int32(0)
    w.int32(0).int32(1).text("s").value(0, "t").int32(1).text("f").int32(0).scrambled(b"abc", "file")
    yield "handwritten_format_4", w.save(folder, "v4.bin")


# --- Packages the packer writes -------------------------------------------------------------------

def packer_packages(folder):
    files = {"movie.swf": b"FWS\x09" + rnd(5000), "small.swf": b"FWS\x07" + rnd(31),
             "mask.bmp": b"BM" + bytes(900), "splash.bmp": b"BM" + rnd(700), "icon.ico": rnd(60),
             "a.qdd": rnd(11), "b.dat": rnd(3)}
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)

    def form(r):
        f = {"recordVersion": r, "name": "main", "centred": 0, "x": -4, "y": 5, "sizeUnit": "pixels",
             "width": 640, "height": 480, "windowMode": "shaped", "styleIndex": "dialog", "maximizeBox": True,
             "minimizeBox": 1, "systemMenu": True, "initialState": "maximized", "scaleContent": False,
             "keepAspect": 1, "visible": False, "topmost": True, "reservedNumber1": 11, "reservedNumber2": -12,
             "alpha": 128, "reservedNumber3": 13, "fadeIn": 0, "fadeOut": 1, "reservedText": "rt",
             "escCloses": True, "altF4Closes": False, "movie": "movie.swf"}
        late = [(2, "maskBitmap", "mask.bmp"), (3, "backgroundColour", "#102030"), (4, "titleBarHidden", False),
                (5, "leftButtonMode", "drag"), (5, "middleButtonMode", 1), (5, "rightButtonMode", "ignore"),
                (6, "title", ""), (7, "positionUnit", "percent"), (8, "previewMovie", "small.swf"),
                (8, "configurationMovie", "small.swf"), (9, "fixedMovieSize", True), (9, "surroundColour", 0xABCDEF),
                (10, "fixedWidth", 320), (10, "fixedHeight", 200), (11, "movieKey", True), (12, "movieVersion", 10)]
        f.update({k: v for version, k, v in late if r >= version})
        return f

    def manifest(v, forms):
        m = {"formatVersion": v, "applicationType": 0, "title": "Ünïcode 😀 " + "t" * 600, "reservedText1": "r1",
             "trayIconAtStart": True, "taskbarButton": 0, "splashEnabled": True, "reservedText2": "r2",
             "splashWidth": 5, "splashHeight": 300, "splashDuration": 2000, "forms": forms}
        late = [(2, "extensionModules", ["a.qdd", "b.dat"]),
                (3, "projectStrings", {"b": "secret", "a": {"plain": "plainé"}, "\ue000": "pua", "😀": "astral",
                                       "": "empty name", "e": ""}),
                (4, "embeddedFiles", {"z": "b.dat", "Z": "a.qdd", "😀x": "b.dat", "\uffff": "a.qdd"}),
                (5, "reservedList", ["x", {"plain": "y"}, ""]), (5, "reservedNumbers", [1, -2, 3, 2147483647]),
                (5, "reservedFlag1", True), (5, "reservedText3", "t3"), (5, "passwordRequired", True),
                (5, "reservedNumber5", -9), (6, "splashImage", "splash.bmp"), (7, "password", "Open Sesame"),
                (8, "trayIconImage", "icon.ico"), (9, "projectVariables", {"v": "1", "w": {"plain": ""}}),
                (10, "reservedTexts", ["1", "2", "", "4", "5", "6", "7"]), (11, "reservedFlag2", True)]
        m.update({k: value for version, k, value in late if v >= version})
        return m

    builds = [(f"packer_format_{v}", manifest(v, [form(12)])) for v in range(1, 12)]
    builds.append(("packer_every_record_version", manifest(11, [form(r) for r in range(1, 13)])))
    for name, m in builds:
        path = os.path.join(folder, name + ".json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(m, f)
        out = os.path.join(folder, name + ".bin")
        run = subprocess.run([PACK, "build", path, "--fallback", "-o", out], capture_output=True, timeout=120)
        if run.returncode != 0:
            failures.append(f"{name}: build exited {run.returncode}: {run.stderr.decode()}")
            continue
        yield name, out


with tempfile.TemporaryDirectory(prefix="parlo_independent_") as scratch:
    checked = 0
    for name, path in list(packer_packages(scratch)) + list(handwritten_packages(scratch)):
        compare(name, path)
        checked += 1
    print(f"{checked} packages compared")

for failure in failures:
    print("FAIL", failure)
sys.exit(1 if failures else 0)
