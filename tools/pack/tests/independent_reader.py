"""A second package reader, written apart from the runtime's, that prints the same dump as
`parlo-pack inspect --show-secrets`. Standard library only: Blowfish, the RSA-OAEP decryption and
the PEM key parsing are done here by hand so that nothing is shared with the C++ side."""

import base64
import hashlib
import re
import zlib

MAGIC = bytes.fromhex("1409134949130914")


def read_protection_settings(path):
    """The scramble constants and the value pass phrase, as the build settings file states them."""
    text = open(path, encoding="utf-8").read()
    numbers = {name: int(value, 0) for name, value in
               re.findall(r'set\((PARLO_\w+) (0x[0-9A-Fa-f]+|\d+) CACHE', text)}
    phrase = re.search(r'set\(PARLO_VALUE_PASSPHRASE "([^"]*)" CACHE', text).group(1)
    return {
        "M": numbers["PARLO_SCRAMBLE_MULTIPLIER"],
        "text": numbers["PARLO_TEXT_ADDEND"], "movie": numbers["PARLO_MOVIE_ADDEND"],
        "key": numbers["PARLO_KEY_ADDEND"], "file": numbers["PARLO_FILE_ADDEND"],
        "splash": numbers["PARLO_SPLASH_ADDEND"], "icon": numbers["PARLO_ICON_ADDEND"],
        "phrase": phrase.encode("ascii"),
    }


# --- Blowfish -----------------------------------------------------------------------------------

def _pi_words(count):
    """The first `count` 32-bit words of the fraction of pi in hexadecimal (Machin's formula)."""
    bits = 32 * count + 64
    one = 1 << bits

    def arctan_inverse(x):
        total, term, n, sign = 0, one // x, 1, 1
        while term:
            total += sign * (term // n)
            term //= x * x
            n += 2
            sign = -sign
        return total

    pi = 16 * arctan_inverse(5) - 4 * arctan_inverse(239)
    fraction = (pi - 3 * one) >> 64
    return [(fraction >> (32 * (count - 1 - i))) & 0xFFFFFFFF for i in range(count)]


_PI = _pi_words(18 + 4 * 256)


class Blowfish:
    def __init__(self, key):
        self.p = list(_PI[:18])
        self.s = [list(_PI[18 + 256 * i:18 + 256 * (i + 1)]) for i in range(4)]
        at = 0
        for i in range(18):
            word = 0
            for _ in range(4):
                word = (word << 8) | key[at % len(key)]
                at += 1
            self.p[i] ^= word
        left = right = 0
        for i in range(0, 18, 2):
            left, right = self.encrypt(left, right)
            self.p[i], self.p[i + 1] = left, right
        for box in self.s:
            for i in range(0, 256, 2):
                left, right = self.encrypt(left, right)
                box[i], box[i + 1] = left, right

    def _f(self, x):
        s = self.s
        return ((((s[0][x >> 24] + s[1][(x >> 16) & 255]) & 0xFFFFFFFF) ^ s[2][(x >> 8) & 255])
                + s[3][x & 255]) & 0xFFFFFFFF

    def _rounds(self, left, right, order):
        for i in order[:16]:
            left ^= self.p[i]
            right ^= self._f(left)
            left, right = right, left
        left, right = right, left
        right ^= self.p[order[16]]
        left ^= self.p[order[17]]
        return left, right

    def encrypt(self, left, right):
        return self._rounds(left, right, list(range(18)))

    def decrypt(self, left, right):
        return self._rounds(left, right, list(range(17, -1, -1)))


def _value_blowfish(settings):
    """The value cipher's key: the hex SHA-384 of the pass phrase, then one zero byte."""
    if "value_cipher" not in settings:
        settings["value_cipher"] = Blowfish(hashlib.sha384(settings["phrase"]).hexdigest().encode() + b"\0")
    return settings["value_cipher"]


def value_encrypt(text, settings):
    """CBC with a zero IV and big-endian halves over the terminated UTF-16 text, zero-filled to 8."""
    if not text:
        return b""
    plain = text.encode("utf-16-le") + b"\0\0"
    return value_encrypt_bytes(plain + bytes(-len(plain) % 8), settings)


def value_encrypt_bytes(plain, settings):
    bf, previous, out = _value_blowfish(settings), bytes(8), bytearray()
    for at in range(0, len(plain), 8):
        block = bytes(a ^ b for a, b in zip(plain[at:at + 8], previous))
        left, right = bf.encrypt(int.from_bytes(block[:4], "big"), int.from_bytes(block[4:], "big"))
        previous = left.to_bytes(4, "big") + right.to_bytes(4, "big")
        out += previous
    return bytes(out)


def value_decrypt(cipher, settings):
    bf = _value_blowfish(settings)
    previous = bytes(8)
    out = bytearray()
    for at in range(0, len(cipher) // 8 * 8, 8):
        block = cipher[at:at + 8]
        left, right = bf.decrypt(int.from_bytes(block[:4], "big"), int.from_bytes(block[4:], "big"))
        plain = left.to_bytes(4, "big") + right.to_bytes(4, "big")
        out += bytes(a ^ b for a, b in zip(plain, previous))
        previous = block
    units = [out[i] | out[i + 1] << 8 for i in range(0, len(out) - 1, 2)]
    if 0 in units:
        units = units[:units.index(0)]
    return b"".join(u.to_bytes(2, "little") for u in units).decode("utf-16-le", "replace")


def chunk_cipher(key, data, encrypt):
    """ECB with little-endian halves."""
    bf = Blowfish(key)
    out = bytearray()
    for at in range(0, len(data) // 8 * 8, 8):
        left = int.from_bytes(data[at:at + 4], "little")
        right = int.from_bytes(data[at + 4:at + 8], "little")
        left, right = (bf.encrypt if encrypt else bf.decrypt)(left, right)
        out += left.to_bytes(4, "little") + right.to_bytes(4, "little")
    return bytes(out)


# --- RSA ------------------------------------------------------------------------------------------

def _der(data, at):
    """One DER element at `at`: (tag, content, offset after it)."""
    tag, length = data[at], data[at + 1]
    at += 2
    if length & 0x80:
        size = length & 0x7F
        length = int.from_bytes(data[at:at + size], "big")
        at += size
    return tag, data[at:at + length], at + length


def _sequence(data):
    items, at = [], 0
    while at < len(data):
        tag, content, at = _der(data, at)
        items.append((tag, content))
    return items


def rsa_key(pem):
    """(n, d) of a PEM private key, PKCS#8 or PKCS#1."""
    body = b"".join(line for line in pem.splitlines() if line and not line.startswith(b"-----"))
    _, outer, _ = _der(base64.b64decode(body), 0)
    items = _sequence(outer)
    if items[1][0] == 0x30:  # PKCS#8: version, algorithm, then the PKCS#1 key in an octet string
        _, outer, _ = _der(items[2][1], 0)
        items = _sequence(outer)
    numbers = [int.from_bytes(content, "big") for tag, content in items]
    return numbers[1], numbers[3]


def _mgf1(seed, length):
    out = b""
    counter = 0
    while len(out) < length:
        out += hashlib.sha1(seed + counter.to_bytes(4, "big")).digest()
        counter += 1
    return out[:length]


def oaep_decrypt(n, d, chunk):
    k = (n.bit_length() + 7) // 8
    em = pow(int.from_bytes(chunk, "big"), d, n).to_bytes(k, "big")
    masked_seed, masked_db = em[1:21], em[21:]
    seed = bytes(a ^ b for a, b in zip(masked_seed, _mgf1(masked_db, 20)))
    db = bytes(a ^ b for a, b in zip(masked_db, _mgf1(seed, k - 21)))
    if em[0] != 0 or db[:20] != hashlib.sha1(b"").digest():
        raise ValueError("OAEP decoding failed")
    rest = db[20:].lstrip(b"\0")
    if not rest or rest[0] != 1:
        raise ValueError("OAEP decoding failed")
    return rest[1:]


def oaep_encrypt(n, e, message, seed):
    k = (n.bit_length() + 7) // 8
    db = hashlib.sha1(b"").digest() + bytes(k - len(message) - 42) + b"\1" + message
    masked_db = bytes(a ^ b for a, b in zip(db, _mgf1(seed, k - 21)))
    masked_seed = bytes(a ^ b for a, b in zip(seed, _mgf1(masked_db, 20)))
    em = b"\0" + masked_seed + masked_db
    return pow(int.from_bytes(em, "big"), e, n).to_bytes(k, "big")


def decode_base64(text):
    """Standard alphabet, four characters to three bytes, up to the first '='."""
    alphabet = b"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"
    out, bits, held = bytearray(), 0, 0
    for c in text:
        if c == ord("="):
            break
        if c not in alphabet:
            raise ValueError("the decrypted movie is not base64 text")
        bits = (bits << 6 | alphabet.index(c)) & 0xFFFFFF
        held += 6
        if held >= 8:
            held -= 8
            out.append((bits >> held) & 255)
    return bytes(out)


def decrypt_movie(stored, pem):
    n, d = rsa_key(pem)
    k = (n.bit_length() + 7) // 8
    chunk_key = pem[48:80]
    text = b""
    for i in range(len(stored) // k):
        chunk = stored[i * k:(i + 1) * k]
        text += oaep_decrypt(n, d, chunk) if i % 48 == 0 else chunk_cipher(chunk_key, chunk, False)[:k - 42]
    return decode_base64(text)


# --- Scrambles and the package ------------------------------------------------------------------

def unscramble_bytes(data, addend, settings):
    n = len(data)
    return bytes(b ^ ((settings["M"] * i + n + addend) & 255) for i, b in enumerate(data))


def unscramble_text(data, settings):
    b = bytearray(data)
    n = len(b)
    q, r = divmod(n, 512)
    for k in range(q):
        if 513 * k < n:
            b[513 * k] ^= (settings["M"] * k + settings["text"]) & 255
    for i in range(r):
        b[512 * q + i] ^= (settings["M"] * i + r + settings["text"]) & 255
    return bytes(b)


def _content(plain):
    return {"length": len(plain), "sha256": hashlib.sha256(plain).hexdigest()}


class Reader:
    def __init__(self, data, settings):
        at = data.find(MAGIC)
        if at < 0:
            raise ValueError("no magic")
        self.data, self.at, self.settings = data, at + len(MAGIC), settings

    def take(self, n):
        if self.at + n > len(self.data):
            raise ValueError("short read")
        chunk = self.data[self.at:self.at + n]
        self.at += n
        return chunk

    def int32(self):
        return int.from_bytes(self.take(4), "little", signed=True)

    def flag(self):
        return self.int32() == 1

    def text(self):
        n = self.int32()
        if n <= 0:
            return ""
        raw = unscramble_text(self.take(n), self.settings)
        return raw.split(b"\0", 1)[0].decode("utf-8", "replace")

    def raw(self):
        n = self.int32()
        return self.take(n) if n > 0 else b""

    def bytes_field(self, kind):
        stored = self.raw()
        return _content(unscramble_bytes(stored, self.settings[kind], self.settings)) if stored else None

    def packed(self, kind):
        n, u = self.int32(), self.int32()
        if n <= 0:
            return None
        stored = unscramble_bytes(self.take(n), self.settings[kind], self.settings)
        inflater = zlib.decompressobj()
        plain = inflater.decompress(stored, u + 1) if u >= 0 else b""
        if not inflater.eof or len(plain) > u:
            raise ValueError("packed bytes do not inflate within their unpacked length")
        return {"storedLength": n, "unpackedLength": u, "sha256": hashlib.sha256(plain).hexdigest()}

    def value(self):
        kind = self.int32()
        if kind == 1:
            cipher = self.raw()
            return {"kind": kind, "length": len(cipher), "value": value_decrypt(cipher, self.settings)}
        plain = self.text()
        length = 0 if not plain else (len(plain.encode("utf-16-le")) + 2 + 7) // 8 * 8
        return {"kind": kind, "length": length, "value": plain}

    def count(self):
        return max(self.int32(), 0)

    def named(self, element):
        entries = {}
        for _ in range(self.count()):
            name = self.text()
            entries[name] = element()
        return {name: entries[name] for name in sorted(entries, key=lambda s: s.encode("utf-16-be"))}

    def form(self):
        r = self.int32()
        f = {"recordVersion": r}
        layout = [("name", self.text), ("centred", self.flag), ("x", self.int32), ("y", self.int32),
                  ("sizeUnit", self.int32), ("width", self.int32), ("height", self.int32),
                  ("windowMode", self.int32), ("styleIndex", self.int32), ("maximizeBox", self.flag),
                  ("minimizeBox", self.flag), ("systemMenu", self.flag), ("initialState", self.int32),
                  ("scaleContent", self.flag), ("keepAspect", self.flag), ("visible", self.flag),
                  ("topmost", self.flag), ("reservedNumber1", self.int32), ("reservedNumber2", self.int32),
                  ("alpha", self.int32), ("reservedNumber3", self.int32), ("fadeIn", self.int32),
                  ("fadeOut", self.int32), ("reservedText", self.text), ("escCloses", self.flag),
                  ("altF4Closes", self.flag), ("movie", self.raw)]
        defaults = {"name": "", "reservedText": "", "movie": b""}
        for key, read in layout:
            f[key] = read() if r >= 1 else defaults.get(key, False if read == self.flag else 0)
        movie = f["movie"]
        f["maskBitmap"] = self.packed("movie") if r >= 2 else None
        f["backgroundColour"] = self.int32() if r >= 3 else 0
        f["titleBarHidden"] = self.flag() if r >= 4 else True
        for key in ("leftButtonMode", "middleButtonMode", "rightButtonMode"):
            f[key] = self.int32() if r >= 5 else 0
        f["title"] = self.text() if r >= 6 else "form"
        f["positionUnit"] = self.int32() if r >= 7 else 0
        f["previewMovie"] = self.bytes_field("movie") if r >= 8 else None
        f["configurationMovie"] = self.bytes_field("movie") if r >= 8 else None
        f["fixedMovieSize"] = self.flag() if r >= 9 else False
        f["surroundColour"] = self.int32() if r >= 9 else 0
        f["fixedWidth"] = self.int32() if r >= 10 else 0
        f["fixedHeight"] = self.int32() if r >= 10 else 0
        key = self.raw() if r >= 11 else b""
        f["movieKey"] = bool(key)
        f["movieVersion"] = self.int32() if r >= 12 else 0
        if not movie:
            f["movie"] = None
        elif key:
            f["movie"] = _content(decrypt_movie(movie, unscramble_bytes(key, self.settings["key"], self.settings)))
        else:
            f["movie"] = _content(unscramble_bytes(movie, self.settings["movie"], self.settings))
        return f

    def package(self):
        v = self.int32()
        p = {"formatVersion": v, "applicationType": self.int32(), "title": self.text(),
             "reservedText1": self.text(), "trayIconAtStart": self.flag(), "taskbarButton": self.flag(),
             "splashEnabled": self.flag(), "reservedText2": self.text(), "splashWidth": self.int32(),
             "splashHeight": self.int32(), "splashDuration": self.int32()}
        p["forms"] = [self.form() for _ in range(self.count())]

        def blob():
            self.int32()
            return self.bytes_field("file")

        p["extensionModules"] = [blob() for _ in range(self.count())] if v >= 2 else []
        p["projectStrings"] = self.named(self.value) if v >= 3 else {}
        p["embeddedFiles"] = self.named(blob) if v >= 4 else {}
        p["reservedList"] = [self.value() for _ in range(self.count())] if v >= 5 else []
        p["reservedNumbers"] = [self.int32() for _ in range(4)] if v >= 5 else [0, 0, 0, 0]
        p["reservedFlag1"] = self.flag() if v >= 5 else False
        p["reservedText3"] = self.text() if v >= 5 else ""
        p["passwordRequired"] = self.flag() if v >= 5 else False
        p["reservedNumber5"] = self.int32() if v >= 5 else 0
        p["splashImage"] = self.packed("splash") if v >= 6 else None
        p["password"] = self.text() if v >= 7 else ""
        p["trayIconImage"] = self.packed("icon") if v >= 8 else None
        p["projectVariables"] = self.named(self.value) if v >= 9 else {}
        p["reservedTexts"] = [self.text() for _ in range(7)] if v >= 10 else [""] * 7
        p["reservedFlag2"] = self.flag() if v >= 11 else False
        return p


def read_package(data, settings):
    return Reader(data, settings).package()
